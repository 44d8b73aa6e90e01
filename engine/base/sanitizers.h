#pragma once
// Whether the build runs under AddressSanitizer: GCC says so with __SANITIZE_ADDRESS__,
// clang only through __has_feature. Code that must tell the leak checker about memory
// it maps itself, or poison what it carves, tests ZELMAR_ADDRESS_SANITIZER.

#if defined(__SANITIZE_ADDRESS__)
#define ZELMAR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELMAR_ADDRESS_SANITIZER 1
#endif
#endif
