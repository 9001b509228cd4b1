#pragma once

// Whether this program is built with AddressSanitizer, whose shadow memory takes terabytes of
// address space: a limit on the address space would stop such a program from starting.
#if defined(__SANITIZE_ADDRESS__)
#define PLINTH_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLINTH_ADDRESS_SANITIZER 1
#endif
#endif

namespace plinth::ifc {
#ifdef PLINTH_ADDRESS_SANITIZER
inline constexpr bool kAddressSanitizerBuild = true;
#else
inline constexpr bool kAddressSanitizerBuild = false;
#endif
}  // namespace plinth::ifc
