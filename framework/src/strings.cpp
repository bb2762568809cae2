/*
 * Provides printf-style formatting into standard strings and code-page conversion between char and
 * wchar_t text. It also defines the string classes CString and CStringA, built on std::wstring and
 * std::string, and CStringArray, built on a vector. Indexes and counts are checked or clamped, so
 * out-of-range positions give empty results, -1 or a clamped edit rather than an exception.
 * GetBuffer and GetBufferSetLength let callers write into the string's storage directly, and
 * ReleaseBuffer then settles the length.
 */
#include "fw/strings.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>

// _vscwprintf and _vsnwprintf are msvcrt's own formatters: they keep the Microsoft meaning of
// %s, %hs and %I64d (mingw's swprintf family does not).

namespace fw {

// The output is measured with a copy of args first, because a va_list can be walked only once; the
// real pass then uses the original.
std::wstring FormatV(const wchar_t* format, va_list args) {
    if (!format) return std::wstring();
    va_list count;
    va_copy(count, args);
    int n = _vscwprintf(format, count);
    va_end(count);
    // An empty result or a format error (negative count) gives an empty string.
    if (n <= 0) return std::wstring();
    // One extra element leaves room for the terminator _vsnwprintf writes; resize then drops it,
    // so "%d" with 42 measures 2, uses a buffer of 3 and ends at size 2.
    std::wstring out(static_cast<size_t>(n) + 1, L'\0');
    int written = _vsnwprintf(&out[0], out.size(), format, args);
    out.resize(written < 0 ? 0 : static_cast<size_t>(written));
    return out;
}

// Narrow twin of FormatV, with the same measure-then-write passes.
std::string FormatVA(const char* format, va_list args) {
    if (!format) return std::string();
    va_list count;
    va_copy(count, args);
    int n = _vscprintf(format, count);
    va_end(count);
    if (n <= 0) return std::string();
    std::string out(static_cast<size_t>(n) + 1, '\0');
    int written = _vsnprintf(&out[0], out.size(), format, args);
    out.resize(written < 0 ? 0 : static_cast<size_t>(written));
    return out;
}

std::wstring FormatW(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring out = FormatV(format, args);
    va_end(args);
    return out;
}

std::string FormatA(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = FormatVA(format, args);
    va_end(args);
    return out;
}

std::wstring Widen(const char* text, int length, UINT codePage) {
    if (!text) return std::wstring();
    // A negative length means NUL-terminated text; the terminator is then not counted, so no
    // trailing zero ends up in the result.
    if (length < 0) length = static_cast<int>(strlen(text));
    if (length == 0) return std::wstring();
    // With no output buffer the call returns the number of wide characters needed; three UTF-8
    // bytes for one character give 1.
    int n = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text, length, &out[0], n);
    return out;
}

std::string Narrow(const wchar_t* text, int length, UINT codePage) {
    if (!text) return std::string();
    if (length < 0) length = static_cast<int>(wcslen(text));
    if (length == 0) return std::string();
    // Same two-call pattern as Widen: size first, then convert into a string of exactly that size.
    int n = WideCharToMultiByte(codePage, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, text, length, &out[0], n, nullptr, nullptr);
    return out;
}

// Resources are looked up in the executable's own module.
HINSTANCE ResourceHandle() { return GetModuleHandleW(nullptr); }

}  // namespace fw

namespace {
// A null set matches nothing, and so does character 0, which wcschr would otherwise find as the
// set's own terminator.
bool InSet(wchar_t ch, const wchar_t* set) { return set && ch && wcschr(set, ch) != nullptr; }
bool IsBlank(wchar_t ch) { return iswspace(ch) != 0; }
}  // namespace

// A null argument compares as the empty string.
int CString::Compare(const wchar_t* text) const { return wcscmp(s_.c_str(), text ? text : L""); }

int CString::CompareNoCase(const wchar_t* text) const { return _wcsicmp(s_.c_str(), text ? text : L""); }

CString CString::Left(int count) const {
    if (count <= 0) return CString();
    // substr clamps a count past the end, so Left(99) of "abc" gives "abc".
    return CString(s_.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
    if (count <= 0) return CString();
    if (count >= GetLength()) return *this;
    return CString(s_.substr(s_.size() - static_cast<size_t>(count)));
}

// Passing the whole length as the count takes everything from first to the end.
CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    if (first < 0) first = 0;
    // A negative first is treated as 0; a start at or past the end, or a count of 0 or less, gives
    // an empty string.
    if (first >= GetLength() || count <= 0) return CString();
    return CString(s_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

// Longest prefix made only of characters in set: "123ab" with L"0123456789" gives "123".
CString CString::SpanIncluding(const wchar_t* set) const {
    size_t n = 0;
    while (n < s_.size() && InSet(s_[n], set)) ++n;
    return CString(s_.substr(0, n));
}

CString CString::SpanExcluding(const wchar_t* set) const {
    size_t n = 0;
    while (n < s_.size() && !InSet(s_[n], set)) ++n;
    return CString(s_.substr(0, n));
}

int CString::Find(wchar_t ch, int start) const {
    // A start equal to the length is accepted and simply finds nothing.
    if (start < 0 || start > GetLength()) return -1;
    size_t p = s_.find(ch, static_cast<size_t>(start));
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const wchar_t* sub, int start) const {
    if (!sub || start < 0 || start > GetLength()) return -1;
    size_t p = s_.find(sub, static_cast<size_t>(start));
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

// Searches the whole string from the end; -1 when ch does not occur.
int CString::ReverseFind(wchar_t ch) const {
    size_t p = s_.rfind(ch);
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const wchar_t* set) const {
    for (size_t i = 0; i < s_.size(); ++i)
        if (InSet(s_[i], set)) return static_cast<int>(i);
    return -1;
}

int CString::Replace(wchar_t oldCh, wchar_t newCh) {
    int n = 0;
    for (auto& c : s_)
        if (c == oldCh) { c = newCh; ++n; }
    return n;
}

int CString::Replace(const wchar_t* oldText, const wchar_t* newText) {
    // An empty pattern would match everywhere, so it is refused; a null newText deletes each
    // match.
    if (!oldText || !*oldText) return 0;
    std::wstring from(oldText), to(newText ? newText : L"");
    int n = 0;
    size_t pos = 0;
    while ((pos = s_.find(from, pos)) != std::wstring::npos) {
        s_.replace(pos, from.size(), to);
        // Searching resumes after the inserted text, so a replacement that contains the pattern is
        // not replaced again: "a" to "aa" in "aa" gives "aaaa" with a count of 2.
        pos += to.size();
        ++n;
    }
    return n;
}

int CString::Remove(wchar_t ch) {
    size_t before = s_.size();
    // Erase-remove; the return value is how much shorter the string became.
    s_.erase(std::remove(s_.begin(), s_.end(), ch), s_.end());
    return static_cast<int>(before - s_.size());
}

int CString::Insert(int index, wchar_t ch) {
    if (index < 0) index = 0;
    // The index is clamped into 0 to length, so inserting far past the end appends.
    if (index > GetLength()) index = GetLength();
    s_.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const wchar_t* text) {
    if (index < 0) index = 0;
    if (index > GetLength()) index = GetLength();
    if (text) s_.insert(static_cast<size_t>(index), text);
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index < 0) index = 0;
    // erase clamps the count at the end, so Delete(2, 99) on "abcde" leaves "ab"; an index at or
    // past the end changes nothing.
    if (count > 0 && index < GetLength()) s_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

CString& CString::TrimLeft() {
    size_t n = 0;
    while (n < s_.size() && IsBlank(s_[n])) ++n;
    s_.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(wchar_t ch) {
    size_t n = 0;
    while (n < s_.size() && s_[n] == ch) ++n;
    s_.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(const wchar_t* set) {
    size_t n = 0;
    while (n < s_.size() && InSet(s_[n], set)) ++n;
    s_.erase(0, n);
    return *this;
}

CString& CString::TrimRight() {
    while (!s_.empty() && IsBlank(s_.back())) s_.pop_back();
    return *this;
}

CString& CString::TrimRight(wchar_t ch) {
    while (!s_.empty() && s_.back() == ch) s_.pop_back();
    return *this;
}

CString& CString::TrimRight(const wchar_t* set) {
    while (!s_.empty() && InSet(s_.back(), set)) s_.pop_back();
    return *this;
}

// The right side is trimmed first, then the left; each step returns *this so calls chain.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(wchar_t ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const wchar_t* set) { return TrimRight(set).TrimLeft(set); }

CString& CString::MakeUpper() {
    // The length is passed explicitly, so the whole buffer is converted, including any embedded
    // zero characters.
    if (!s_.empty()) CharUpperBuffW(&s_[0], static_cast<DWORD>(s_.size()));
    return *this;
}

CString& CString::MakeLower() {
    if (!s_.empty()) CharLowerBuffW(&s_[0], static_cast<DWORD>(s_.size()));
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(s_.begin(), s_.end());
    return *this;
}

// start is a cursor: each call skips leading delimiters, returns the next token and moves start
// past the delimiter that ended it, and becomes -1 at the end. For "a,,b" with L",", start 0 gives
// "a" and start 2; then "b" with start 4; then an empty string with start -1.
CString CString::Tokenize(const wchar_t* delimiters, int& start) const {
    if (start < 0) return CString();
    // With no delimiters the whole remainder is one token, and the next call ends the loop.
    if (!delimiters || !*delimiters) {
        if (start < GetLength()) {
            CString rest = Mid(start);
            start = GetLength();
            return rest;
        }
        start = -1;
        return CString();
    }
    size_t pos = static_cast<size_t>(start);
    while (pos < s_.size() && InSet(s_[pos], delimiters)) ++pos;
    if (pos >= s_.size()) {
        start = -1;
        return CString();
    }
    size_t end = pos;
    while (end < s_.size() && !InSet(s_[end], delimiters)) ++end;
    // A token ending at the string's end leaves start at the length, so the next call returns
    // empty with -1.
    start = static_cast<int>(end < s_.size() ? end + 1 : end);
    return CString(s_.substr(pos, end - pos));
}

wchar_t* CString::GetBuffer(int minLength) {
    // The buffer only grows: a shorter or negative request keeps the current text and length.
    size_t want = static_cast<size_t>(minLength > 0 ? minLength : 0);
    if (s_.size() < want) s_.resize(want, L'\0');
    return &s_[0];
}

wchar_t* CString::GetBufferSetLength(int length) {
    // Sets exactly this length, cutting the text or padding it with zeros.
    s_.resize(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    return &s_[0];
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        // A negative length means measure up to the first zero within the current size: a
        // 10-element buffer holding "hi" becomes length 2.
        size_t n = wcsnlen(s_.c_str(), s_.size());
        s_.resize(n);
    } else if (static_cast<size_t>(newLength) <= s_.size()) {
        s_.resize(static_cast<size_t>(newLength));
    }
}

BOOL CString::LoadString(UINT id) {
    const wchar_t* text = nullptr;
    // With a buffer size of 0, LoadStringW stores a read-only pointer to the resource text itself
    // and returns its length; that text is not NUL-terminated, so the count is used explicitly.
    int n = ::LoadStringW(fw::ResourceHandle(), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (n <= 0 || !text) {
        // On failure the string is emptied, so no old contents remain.
        s_.clear();
        return FALSE;
    }
    s_.assign(text, static_cast<size_t>(n));
    return TRUE;
}

int CStringA::Find(char ch, int start) const {
    if (start < 0 || start > GetLength()) return -1;
    size_t p = s_.find(ch, static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CStringA::Find(const char* sub, int start) const {
    if (!sub || start < 0 || start > GetLength()) return -1;
    size_t p = s_.find(sub, static_cast<size_t>(start));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CStringA::Replace(const char* oldText, const char* newText) {
    if (!oldText || !*oldText) return 0;
    std::string from(oldText), to(newText ? newText : "");
    int n = 0;
    size_t pos = 0;
    while ((pos = s_.find(from, pos)) != std::string::npos) {
        s_.replace(pos, from.size(), to);
        pos += to.size();
        ++n;
    }
    return n;
}

CStringA CStringA::Left(int count) const {
    if (count <= 0) return CStringA();
    return CStringA(s_.substr(0, static_cast<size_t>(count)));
}

CStringA CStringA::Mid(int first, int count) const {
    if (first < 0) first = 0;
    if (first >= GetLength()) return CStringA();
    // A negative count takes everything to the end; a count past the end is clamped by substr.
    if (count < 0) return CStringA(s_.substr(static_cast<size_t>(first)));
    return CStringA(s_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CStringA& CStringA::Trim() {
    size_t b = 0;
    while (b < s_.size() && isspace(static_cast<unsigned char>(s_[b]))) ++b;
    size_t e = s_.size();
    while (e > b && isspace(static_cast<unsigned char>(s_[e - 1]))) --e;
    s_ = s_.substr(b, e - b);
    return *this;
}

char* CStringA::GetBuffer(int minLength) {
    size_t want = static_cast<size_t>(minLength > 0 ? minLength : 0);
    if (s_.size() < want) s_.resize(want, '\0');
    return &s_[0];
}

void CStringA::ReleaseBuffer(int newLength) {
    // Same rules as CString::ReleaseBuffer: negative measures up to the first zero, too long is
    // ignored.
    if (newLength < 0) s_.resize(strnlen(s_.c_str(), s_.size()));
    else if (static_cast<size_t>(newLength) <= s_.size()) s_.resize(static_cast<size_t>(newLength));
}

void CStringArray::InsertAt(INT_PTR i, const CString& text, INT_PTR count) {
    if (i < 0) i = 0;
    // SetSize(i) is called first so that index i exists before the insertion.
    if (i > GetSize()) SetSize(i);
    v_.insert(v_.begin() + i, static_cast<size_t>(count > 0 ? count : 0), text);
}

void CStringArray::RemoveAt(INT_PTR i, INT_PTR count) {
    if (i < 0 || i >= GetSize() || count <= 0) return;
    // The range is clamped at the end: RemoveAt(3, 10) on five items removes indexes 3 and 4.
    INT_PTR end = std::min<INT_PTR>(GetSize(), i + count);
    v_.erase(v_.begin() + i, v_.begin() + end);
}
