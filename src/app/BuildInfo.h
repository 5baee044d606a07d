#pragma once

// What was built: the project's version (CMakeLists.txt) and the git commit of
// the checkout it was built from. The values are written at build time by
// cmake/WriteBuildInfo.cmake.
namespace BuildInfo {

const char *version();
// Empty when not built from a checkout; ends in "-zmiany" when the checkout
// held uncommitted changes.
const char *commit();

} // namespace BuildInfo
