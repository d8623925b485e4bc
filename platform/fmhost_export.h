// Visibility of the host stand-in's classes and functions. The task library is built with hidden
// visibility, so every host declaration it calls must say that it lives in another module.
#pragma once

#define FMHOST_API __attribute__((visibility("default")))
#define FMHOST_PRINTF(fmt, first) __attribute__((format(printf, fmt, first)))
