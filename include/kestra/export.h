// Symbols of the public interface are exported from the shared library; all
// else stays hidden.
#pragma once

#if defined(_WIN32)
#define KESTRA_API __declspec(dllexport)
#else
#define KESTRA_API __attribute__((visibility("default")))
#endif
