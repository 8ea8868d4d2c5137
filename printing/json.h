#pragma once
// RapidJSON, the JSON library of the print job functions: it keeps the
// first of two members with the same name, gives numbers as written, and is
// header-only. Every use includes it through here, so that all agree on the
// vector instructions it may use.
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
