#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace tarvio::aprs {

template <class Signature>
class FunctionRef;

/// A non-owning reference to a callable, for callbacks that run only during the call they are
/// passed to (no allocation, one indirect call). The callable must outlive that call.
template <class R, class... Args>
class FunctionRef<R(Args...)> {
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef>>>
    FunctionRef(F&& callable) noexcept
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          call_([](void* object, Args... args) -> R {
              return (*static_cast<std::add_pointer_t<std::remove_reference_t<F>>>(object))(
                  std::forward<Args>(args)...);
          })
    {
    }

    R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    void* object_;
    R (*call_)(void*, Args...);
};

} // namespace tarvio::aprs
