/*
 * Declares the link subcommand's entry point and usage text.
 */
#pragma once

namespace led::cli {

extern const char* const LinkUsage;
int runLink(int argc, char** argv);

} // namespace led::cli
