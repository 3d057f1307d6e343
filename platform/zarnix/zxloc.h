#pragma once
// Locale and multibyte text calls of the directory client. Texts are byte
// strings in the current ANSI code page; every call steps by whole
// characters (one byte, or a lead byte and its trail byte).

#include "zarnix/export.h"

#include <stddef.h>
#include <stdint.h>

ZX_EXTERN_C_BEGIN

// ZXCharType results.
#define ZX_CHAR_SINGLE 1 // a character of one byte
#define ZX_CHAR_LEAD 2   // the first byte of a two-byte character

// The time record of ZXLstrftime: nine signed 32-bit fields.
typedef struct ZXTimeRecord {
    int32_t seconds;
    int32_t minutes;
    int32_t hours;
    int32_t dayOfMonth;
    int32_t monthMinus1;
    int32_t yearMinus1900;
    int32_t dayOfWeek;
    int32_t dayOfYear;
    int32_t daylight;
} ZXTimeRecord;

// The 128-byte locale conventions record filled by ZXLlocaleconv.
typedef struct ZXLocaleConv {
    char reserved1[56];
    int32_t codePage; // offset 56: the ANSI code page of the client's texts
    int32_t country;  // offset 60: the country code (1: United States)
    char reserved2[64];
} ZXLocaleConv;

// The character after the one at p; p itself at the terminating zero. A lead
// byte followed by the terminator counts as a character of one byte.
ZXCLIENT_EXPORT char* ZXNextChar(const char* p);
// The start of the character before p, walking from start; start when p <= start.
ZXCLIENT_EXPORT char* ZXPrevChar(const char* start, const char* p);
// ZX_CHAR_LEAD for a lead byte of the current code page, else ZX_CHAR_SINGLE.
ZXCLIENT_EXPORT int ZXCharType(int byte);
// The character's code (lead byte * 256 + trail byte for two bytes); 0 at the end.
ZXCLIENT_EXPORT unsigned ZXCharVal(const char* p);
// First character with code c (c may be a two-byte code), or null. c == 0
// finds the terminator.
ZXCLIENT_EXPORT char* ZXLstrchr(const char* s, unsigned c);
// First occurrence of sub starting on a character boundary, or null; s for an empty sub.
ZXCLIENT_EXPORT char* ZXLstrstr(const char* s, const char* sub);
// Copies whole characters of src into dest, at most size - 1 bytes, and
// always terminates (nothing is written when size is 0). Returns dest.
ZXCLIENT_EXPORT char* ZXLstrbcpy(char* dest, const char* src, size_t size);
// Copies n characters of src (fewer, with the terminator, when src ends
// first). Like strncpy, it does not terminate after n characters. Returns dest.
ZXCLIENT_EXPORT char* ZXstrncpy(char* dest, const char* src, size_t n);
// Compares at most n bytes of a and b by whole characters, ordered by
// character code: 0 when they are equal.
ZXCLIENT_EXPORT int ZXstrncoll(const char* a, const char* b, size_t n);
// Length in bytes.
ZXCLIENT_EXPORT size_t ZXstrlen(const char* s);
// Upper-cases s in place: the code page's single-byte letters (so é becomes
// É under 1252); two-byte characters are left as they are. Returns s.
ZXCLIENT_EXPORT char* ZXLstrupr(char* s);

// Formats the time record: "%v" the locale's date, in the user's short-date
// format of the locale settings (as the format routine writes it), "%X" its
// time (HH:MM:SS), "%%" a percent sign; other text is copied. Returns the
// length written, or 0 (and an empty text) when the result does not fit
// size - 1 bytes or the record's date is no day of the calendar.
ZXCLIENT_EXPORT size_t ZXLstrftime(char* buf, size_t size, const char* format,
                                   const ZXTimeRecord* time);
// Selects a locale: an empty name selects the environment's (LC_ALL, LC_TIME,
// LANG, else "C"), null only asks. Returns the selected locale's name.
ZXCLIENT_EXPORT const char* ZXLsetlocale(int category, const char* name);
// Fills the conventions record of the selected locale. Returns record.
ZXCLIENT_EXPORT ZXLocaleConv* ZXLlocaleconv(ZXLocaleConv* record);
// Loads the Unicode conversion tables for the code page: 0, or
// ZX_ERR_TABLES_ALREADY_LOADED when they are loaded already.
ZXCLIENT_EXPORT int32_t ZXInitUnicodeTables(int32_t country, int32_t codePage);
// Frees the tables; 0 (also when none were loaded).
ZXCLIENT_EXPORT int32_t ZXFreeUnicodeTables(void);

ZX_EXTERN_C_END
