#pragma once

#include <cstdint>
#include <string>

namespace tarvio::host {

/// The record of an APRS object that the host is asked to create (Application::CreateObject).
class ObjectRecord {
public:
    virtual ~ObjectRecord() = default;

    virtual void SetName(const std::string& name) = 0;
    /// latitude: degrees, north positive.
    virtual void SetLatitude(float latitude) = 0;
    /// longitude: degrees, east positive.
    virtual void SetLongitude(float longitude) = 0;
    virtual void SetComment(const std::string& comment) = 0;
    virtual void SetSymbol1(char symbol) = 0;
    virtual void SetSymbol2(char symbol) = 0;
    virtual void SetValue1(std::int16_t value) = 0;
    virtual void SetValue2(std::int16_t value) = 0;
    virtual void SetFlag(bool flag) = 0;

    virtual std::string Name() const = 0;
    virtual float Latitude() const = 0;
    virtual float Longitude() const = 0;
    virtual std::string Comment() const = 0;
    virtual char Symbol1() const = 0;
    virtual char Symbol2() const = 0;
    virtual std::int16_t Value1() const = 0;
    virtual std::int16_t Value2() const = 0;
    virtual bool Flag() const = 0;
};

/// An object record that only holds its fields; hosts may hand it out from their factory.
class PlainObjectRecord final : public ObjectRecord {
public:
    void SetName(const std::string& name) override { name_ = name; }
    void SetLatitude(float latitude) override { latitude_ = latitude; }
    void SetLongitude(float longitude) override { longitude_ = longitude; }
    void SetComment(const std::string& comment) override { comment_ = comment; }
    void SetSymbol1(char symbol) override { symbol1_ = symbol; }
    void SetSymbol2(char symbol) override { symbol2_ = symbol; }
    void SetValue1(std::int16_t value) override { value1_ = value; }
    void SetValue2(std::int16_t value) override { value2_ = value; }
    void SetFlag(bool flag) override { flag_ = flag; }

    std::string Name() const override { return name_; }
    float Latitude() const override { return latitude_; }
    float Longitude() const override { return longitude_; }
    std::string Comment() const override { return comment_; }
    char Symbol1() const override { return symbol1_; }
    char Symbol2() const override { return symbol2_; }
    std::int16_t Value1() const override { return value1_; }
    std::int16_t Value2() const override { return value2_; }
    bool Flag() const override { return flag_; }

private:
    std::string name_;
    float latitude_ = 0;
    float longitude_ = 0;
    std::string comment_;
    char symbol1_ = ' ';
    char symbol2_ = ' ';
    std::int16_t value1_ = 0;
    std::int16_t value2_ = 0;
    bool flag_ = false;
};

} // namespace tarvio::host
