#include "PeImageWriter.h"

#include <algorithm>
#include <string_view>

namespace tarvio {

namespace {

constexpr std::uint32_t kFileAlignment = 0x200;
constexpr std::uint32_t kSectionAlignment = 0x1000;
constexpr std::uint32_t kHeadersSize = 0x200;
constexpr std::uint32_t kPeOffset = 0x40;
constexpr std::uint32_t kHighBit = 0x80000000u;
constexpr std::uint32_t kLanguage = 0x409; ///< English (United States)
constexpr std::u16string_view kVersionKey = u"VS_VERSION_INFO";
constexpr std::u16string_view kNamedType = u"TARVIO";

std::uint32_t AlignUp(std::uint32_t value, std::uint32_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

/// Little-endian stores into a growing byte buffer.
class Bytes {
public:
    explicit Bytes(std::vector<std::uint8_t>& bytes)
        : bytes_(bytes)
    {
    }
    void Put(std::size_t at, std::uint64_t value, int width)
    {
        if (bytes_.size() < at + static_cast<std::size_t>(width))
            bytes_.resize(at + static_cast<std::size_t>(width));
        for (int i = 0; i < width; ++i)
            bytes_[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    void U16(std::size_t at, std::uint64_t value) { Put(at, value, 2); }
    void U32(std::size_t at, std::uint64_t value) { Put(at, value, 4); }
    void U64(std::size_t at, std::uint64_t value) { Put(at, value, 8); }
    void Text(std::size_t at, std::string_view text)
    {
        for (std::size_t i = 0; i < text.size(); ++i)
            Put(at + i, static_cast<std::uint8_t>(text[i]), 1);
    }
    void Wide(std::size_t at, std::u16string_view text)
    {
        for (std::size_t i = 0; i < text.size(); ++i)
            U16(at + 2 * i, text[i]);
    }

private:
    std::vector<std::uint8_t>& bytes_;
};

/// One resource type of the tree: a directory with one name (id 1) and one language.
struct ResourceType {
    std::uint32_t nameField = 0;       ///< the type's id, or the high bit and its name's offset
    std::vector<std::uint8_t> data;    ///< the resource's bytes
    std::uint32_t entry = 0;           ///< offset of its entry in the root, from the root
    std::uint32_t nameDirectory = 0;   ///< offsets from the root
    std::uint32_t languageDirectory = 0;
    std::uint32_t dataEntry = 0;
    std::uint32_t dataOffset = 0;
};

std::vector<std::uint8_t> VersionBlock(const FileVersion& version)
{
    std::vector<std::uint8_t> block;
    Bytes out(block);
    out.U16(0, 92);  // wLength: the whole block, which has no children
    out.U16(2, 52);  // wValueLength: the VS_FIXEDFILEINFO
    out.U16(4, 0);   // wType: binary
    out.Wide(6, kVersionKey);
    out.U16(6 + 2 * kVersionKey.size(), 0);
    out.U32(40, 0xFEEF04BD);            // dwSignature
    out.U32(44, 0x00010000);            // dwStrucVersion
    out.U32(48, (std::uint32_t{version.first} << 16) | version.second); // dwFileVersionMS
    out.U32(52, (std::uint32_t{version.third} << 16) | version.fourth); // dwFileVersionLS
    out.U32(56, (std::uint32_t{version.first} << 16) | version.second); // dwProductVersionMS
    out.U32(60, (std::uint32_t{version.third} << 16) | version.fourth); // dwProductVersionLS
    out.U32(64, 0x3F);                  // dwFileFlagsMask
    out.U32(68, 0);                     // dwFileFlags
    out.U32(72, 0x40004);               // dwFileOS: VOS_NT_WINDOWS32
    out.U32(76, 1);                     // dwFileType: VFT_APP
    out.U32(80, 0);                     // dwFileSubtype
    out.U32(84, 0);                     // dwFileDateMS
    out.U32(88, 0);                     // dwFileDateLS
    return block;
}

/// The resource section's content (offsets from its start, which is the tree's root), for a
/// section at sectionRva (relative virtual address).
std::vector<std::uint8_t> ResourceSection(std::vector<ResourceType>& types, std::uint32_t namedTypes,
                                          std::uint32_t sectionRva)
{
    std::vector<std::uint8_t> section;
    Bytes out(section);
    const auto directory = [&out](std::uint32_t at, std::uint32_t named, std::uint32_t ids) {
        out.U32(at + 4, 0);
        out.U16(at + 12, named);
        out.U16(at + 14, ids);
    };

    const auto count = static_cast<std::uint32_t>(types.size());
    directory(0, namedTypes, count - namedTypes);
    std::uint32_t cursor = 16 + 8 * count;
    for (std::uint32_t i = 0; i < count; ++i) {
        types[i].entry = 16 + 8 * i;
        types[i].nameDirectory = cursor;
        types[i].languageDirectory = cursor + 24;
        cursor += 48;
    }
    for (ResourceType& type : types) {
        type.dataEntry = cursor;
        cursor += 16;
    }
    const std::uint32_t nameString = cursor;
    cursor = AlignUp(cursor + 2 + 2 * static_cast<std::uint32_t>(kNamedType.size()), 4);
    for (ResourceType& type : types) {
        type.dataOffset = cursor;
        cursor = AlignUp(cursor + static_cast<std::uint32_t>(type.data.size()), 4);
    }

    out.U16(nameString, kNamedType.size());
    out.Wide(nameString + 2, kNamedType);
    for (ResourceType& type : types) {
        if (type.nameField & kHighBit)
            type.nameField = kHighBit | nameString;
        out.U32(type.entry, type.nameField);
        out.U32(type.entry + 4, kHighBit | type.nameDirectory);
        directory(type.nameDirectory, 0, 1);
        out.U32(type.nameDirectory + 16, 1);
        out.U32(type.nameDirectory + 20, kHighBit | type.languageDirectory);
        directory(type.languageDirectory, 0, 1);
        out.U32(type.languageDirectory + 16, kLanguage);
        out.U32(type.languageDirectory + 20, type.dataEntry);
        out.U32(type.dataEntry, sectionRva + type.dataOffset);
        out.U32(type.dataEntry + 4, type.data.size());
        out.U32(type.dataEntry + 8, 0);
        for (std::size_t i = 0; i < type.data.size(); ++i)
            out.Put(type.dataOffset + i, type.data[i], 1);
    }
    section.resize(cursor);
    return section;
}

} // namespace

PeImageWriter::Image PeImageWriter::Build(const Options& options)
{
    Image image;
    Layout& layout = image.layout;
    Bytes out(image.bytes);

    const bool plus = options.pe32Plus;
    const std::uint32_t optionalSize = plus ? 240 : 224;
    const std::uint32_t sectionCount = options.resources ? 2 : 1;
    const std::uint32_t codeRaw = AlignUp(std::max<std::uint32_t>(options.codeBytes, 1), kFileAlignment);
    const std::uint32_t codeRva = kSectionAlignment;
    const std::uint32_t resourceRva = codeRva + AlignUp(codeRaw, kSectionAlignment);

    // Resources: a named type, an icon-like type 3 and, when wanted, the version (type 16).
    std::vector<ResourceType> types;
    std::vector<std::uint8_t> resources;
    if (options.resources) {
        types.push_back({kHighBit, {'t', 'a', 'r', 'v', 'i', 'o', 0, 0}});
        types.push_back({3, std::vector<std::uint8_t>(16, 0xA5)});
        if (options.fileVersion)
            types.push_back({16, VersionBlock(*options.fileVersion)});
        resources = ResourceSection(types, 1, resourceRva);
    }
    const std::uint32_t resourceRaw = AlignUp(static_cast<std::uint32_t>(resources.size()), kFileAlignment);
    const std::uint32_t resourceOffset = kHeadersSize + codeRaw;
    const std::uint32_t imageSize =
        options.resources ? resourceRva + AlignUp(resourceRaw, kSectionAlignment) : resourceRva;

    layout.peSignature = kPeOffset;
    layout.coffHeader = kPeOffset + 4;
    layout.optionalHeader = kPeOffset + 24;
    layout.sectionTable = layout.optionalHeader + optionalSize;
    layout.size = resourceOffset + resourceRaw;
    image.bytes.assign(layout.size, 0);

    // MZ header with the pointer to the PE signature.
    out.Text(0, "MZ");
    out.U32(0x3C, kPeOffset);

    // Signature and COFF header.
    out.Text(layout.peSignature, std::string_view("PE\0\0", 4));
    out.U16(layout.coffHeader + 0, plus ? 0x8664 : 0x14C); // Machine
    out.U16(layout.coffHeader + 2, sectionCount);
    out.U16(layout.coffHeader + 16, optionalSize);
    out.U16(layout.coffHeader + 18, plus ? 0x0023 : 0x0103); // executable, relocations stripped

    // Optional header.
    const std::uint32_t opt = layout.optionalHeader;
    out.U16(opt + 0, plus ? 0x20B : 0x10B);
    out.Put(opt + 2, 14, 1); // linker version
    out.U32(opt + 4, codeRaw);
    out.U32(opt + 8, resourceRaw);
    out.U32(opt + 16, codeRva); // entry point: the code section's first byte, a return
    out.U32(opt + 20, codeRva);
    if (plus) {
        out.U64(opt + 24, 0x140000000);
    } else {
        out.U32(opt + 24, resourceRva);
        out.U32(opt + 28, 0x400000);
    }
    out.U32(opt + 32, kSectionAlignment);
    out.U32(opt + 36, kFileAlignment);
    out.U16(opt + 40, 6); // operating system version 6.0
    out.U16(opt + 48, 6); // subsystem version 6.0
    out.U32(opt + 56, imageSize);
    out.U32(opt + 60, kHeadersSize);
    out.U16(opt + 68, 2); // Windows GUI
    const std::uint32_t sizesAt = opt + 72;
    const std::uint32_t width = plus ? 8 : 4;
    out.Put(sizesAt + 0 * width, 0x100000, static_cast<int>(width)); // stack reserve
    out.Put(sizesAt + 1 * width, 0x1000, static_cast<int>(width));   // stack commit
    out.Put(sizesAt + 2 * width, 0x100000, static_cast<int>(width)); // heap reserve
    out.Put(sizesAt + 3 * width, 0x1000, static_cast<int>(width));   // heap commit
    const std::uint32_t countAt = plus ? opt + 108 : opt + 92;
    out.U32(countAt, 16);
    layout.resourceDirectory = countAt + 4 + 2 * 8;
    if (options.resources) {
        out.U32(layout.resourceDirectory, resourceRva);
        out.U32(layout.resourceDirectory + 4, resources.size());
    }

    // Section table and sections.
    const auto sectionHeader = [&](std::uint32_t at, std::string_view name, std::uint32_t virtualSize,
                                   std::uint32_t rva, std::uint32_t raw, std::uint32_t offset,
                                   std::uint32_t characteristics) {
        out.Text(at, name);
        out.U32(at + 8, virtualSize);
        out.U32(at + 12, rva);
        out.U32(at + 16, raw);
        out.U32(at + 20, offset);
        out.U32(at + 36, characteristics);
    };
    sectionHeader(layout.sectionTable, ".text", codeRaw, codeRva, codeRaw, kHeadersSize, 0x60000020);
    image.bytes[kHeadersSize] = 0xC3; // ret
    if (options.resources) {
        layout.resourceSectionHeader = layout.sectionTable + 40;
        sectionHeader(layout.resourceSectionHeader, ".rsrc", static_cast<std::uint32_t>(resources.size()),
                      resourceRva, resourceRaw, resourceOffset, 0x40000040);
        std::copy(resources.begin(), resources.end(), image.bytes.begin() + resourceOffset);
        layout.resourceRoot = resourceOffset;
        layout.resourceRva = resourceRva;
    }
    if (options.resources && options.fileVersion) {
        const ResourceType& version = types.back();
        layout.versionTypeEntry = resourceOffset + version.entry;
        layout.versionNameDirectory = resourceOffset + version.nameDirectory;
        layout.versionLanguageDirectory = resourceOffset + version.languageDirectory;
        layout.versionDataEntry = resourceOffset + version.dataEntry;
        layout.versionInfo = resourceOffset + version.dataOffset;
        layout.fixedFileInfo = layout.versionInfo + 40;
    }
    return image;
}

} // namespace tarvio
