/*
 * Inline constants let several source files include these texts while the program keeps one
 * definition of each.
 */
#pragma once
// The argument-count warnings that handlers log themselves.

inline constexpr const char* ONE_OR_NO_ARGUMENTS = "Invalid number of parameters. Command takes 1 or 0 arguments.";
inline constexpr const char* NO_ARGUMENTS = "Invalid number of parameters. Command takes 0 arguments.";
inline constexpr const char* TWO_ARGUMENTS = "Invalid number of parameters. Command takes 2 arguments.";
