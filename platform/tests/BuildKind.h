#pragma once
// Debug and sanitizer builds run many times slower than an optimised one (ThreadSanitizer about
// twenty times): tests that sweep large inputs take a smaller slice of them there, so the whole
// suite stays well inside its time-outs, and sweep everything in the optimised build.

#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
inline constexpr bool kOptimisedBuild = true;
#else
inline constexpr bool kOptimisedBuild = false;
#endif
