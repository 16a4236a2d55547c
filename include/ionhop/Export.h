#pragma once

// IONHOP_API marks what libionhop exports: the functions and classes declared
// in include/ionhop/. The library is compiled with every other symbol hidden,
// so its internals (the model's steps, its tables, the JSON library it uses)
// are not part of its interface and cannot clash with a program's own.

#if defined(__GNUC__) || defined(__clang__)
#define IONHOP_API __attribute__((visibility("default")))
#else
#define IONHOP_API
#endif
