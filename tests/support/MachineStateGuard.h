#pragma once

namespace vorlix::test {

// What VORLIX_ROOT holds at the start of every test of a test program that was not started
// inside a TempRoot: a folder below a file, so that nothing can be made or read under it, not
// even by root. A test that forgets its TempRoot then fails ("path not found") instead of
// reaching /var/lib/vorlix or /run/vorlix, and so do the programs it starts. Every test program
// under tests/ links MachineStateGuard.cpp (tests/CMakeLists.txt).
inline constexpr const char* kUnreachableRoot = "/dev/null/VORLIX_ROOT-without-TempRoot";

}  // namespace vorlix::test
