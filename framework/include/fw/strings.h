// Strings and collections: CString (wide), CStringA (8-bit), CStringArray, CList.
//
// CString::Format follows the Microsoft printf rules (a plain %s in a wide format is a wide
// string, %hs a narrow one, %I64d a 64-bit integer). mingw's own wide printf family does not,
// so formatting goes through msvcrt's _vsnwprintf. Format is a variadic template: CString and
// CStringA arguments are turned into their character pointers before the C call, because a
// class object passed through "..." is not its characters under GCC.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Forward declaration so that CString can declare its constructor and assignment from CStringA
// here; both are defined inline after CStringA is complete.
class CStringA;

namespace fw {
// Formats with Microsoft semantics. Returns the formatted text.
std::wstring FormatV(const wchar_t* format, va_list args);
std::string FormatVA(const char* format, va_list args);
// Variadic forms behind Format and AppendFormat; by the time they are called, every argument has
// already been turned into a plain C value by CString::Pass.
std::wstring FormatW(const wchar_t* format, ...);
std::string FormatA(const char* format, ...);
// Converts between wide text and 8-bit text in the given code page (CP_ACP by default).
std::wstring Widen(const char* text, int length = -1, UINT codePage = CP_ACP);
std::string Narrow(const wchar_t* text, int length = -1, UINT codePage = CP_ACP);
HINSTANCE ResourceHandle();
}  // namespace fw

// Holds its text in one std::wstring, so the length is tracked separately from the terminator and
// GetString always returns a NUL-terminated buffer.
class CString {
public:
    CString() = default;
    // A null pointer becomes an empty string, because constructing std::wstring from a null
    // pointer is undefined.
    CString(const wchar_t* text) : s_(text ? text : L"") {}
    // A length of zero or less gives an empty string; otherwise text must hold at least length
    // characters, since exactly that many are copied.
    CString(const wchar_t* text, int length) : s_(text ? std::wstring(text, length > 0 ? length : 0) : std::wstring()) {}
    // A negative repeat count gives an empty string. For example, CString(L'-', 3) gives "---".
    // This constructor is also what lets the wchar_t forms of operator+ below start from a single
    // character.
    CString(wchar_t ch, int repeat = 1) : s_(repeat > 0 ? repeat : 0, ch) {}
    // Narrow text is widened with Widen's default code page (CP_ACP); a null pointer gives an
    // empty string.
    CString(const char* text) : s_(text ? fw::Widen(text) : std::wstring()) {}
    CString(const std::wstring& text) : s_(text) {}
    CString(const CStringA& text);

    int GetLength() const { return static_cast<int>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    void Empty() { s_.clear(); }
    const wchar_t* GetString() const { return s_.c_str(); }
    operator const wchar_t*() const { return s_.c_str(); }
    const std::wstring& str() const { return s_; }

    // std::wstring::at throws std::out_of_range for any index outside 0..GetLength()-1, including
    // negative ones, which become huge values when cast to size_t.
    wchar_t GetAt(int index) const { return s_.at(static_cast<size_t>(index)); }
    void SetAt(int index, wchar_t ch) { s_.at(static_cast<size_t>(index)) = ch; }
    // Read-only; writing one character goes through SetAt.
    wchar_t operator[](int index) const { return GetAt(index); }

    // Assigning null empties the string, to match the constructor.
    CString& operator=(const wchar_t* text) { s_ = text ? text : L""; return *this; }
    CString& operator=(const char* text) { s_ = text ? fw::Widen(text) : std::wstring(); return *this; }
    CString& operator=(wchar_t ch) { s_.assign(1, ch); return *this; }
    CString& operator=(const CStringA& text);
    CString& operator+=(const CString& text) { s_ += text.s_; return *this; }
    // A null pointer is ignored rather than appended.
    CString& operator+=(const wchar_t* text) { if (text) s_ += text; return *this; }
    CString& operator+=(wchar_t ch) { s_ += ch; return *this; }

    // Each operator builds a new CString and leaves both operands unchanged.
    friend CString operator+(const CString& a, const CString& b) { return CString(a.s_ + b.s_); }
    friend CString operator+(const CString& a, const wchar_t* b) { CString r(a); r += b; return r; }
    friend CString operator+(const wchar_t* a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, wchar_t b) { CString r(a); r += b; return r; }
    friend CString operator+(wchar_t a, const CString& b) { CString r(a); r += b; return r; }

    friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
    // A null pointer compares equal to an empty string, so CString() == nullptr is true.
    friend bool operator==(const CString& a, const wchar_t* b) { return a.s_ == (b ? b : L""); }
    friend bool operator==(const wchar_t* a, const CString& b) { return b == a; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const wchar_t* b) { return !(a == b); }
    friend bool operator!=(const wchar_t* a, const CString& b) { return !(b == a); }
    // Ordinal comparison of the wchar_t values, which is enough to use CString as a key in ordered
    // containers.
    friend bool operator<(const CString& a, const CString& b) { return a.s_ < b.s_; }

    // Ordinal comparison (negative, 0, positive) and the case-blind form.
    int Compare(const wchar_t* text) const;
    int CompareNoCase(const wchar_t* text) const;

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const wchar_t* set) const;
    CString SpanExcluding(const wchar_t* set) const;

    int Find(wchar_t ch, int start = 0) const;
    int Find(const wchar_t* sub, int start = 0) const;
    int ReverseFind(wchar_t ch) const;
    int FindOneOf(const wchar_t* set) const;

    int Replace(wchar_t oldCh, wchar_t newCh);
    int Replace(const wchar_t* oldText, const wchar_t* newText);
    int Remove(wchar_t ch);
    int Insert(int index, wchar_t ch);
    int Insert(int index, const wchar_t* text);
    int Delete(int index, int count = 1);

    CString& Trim();
    CString& Trim(wchar_t ch);
    CString& Trim(const wchar_t* set);
    CString& TrimLeft();
    CString& TrimLeft(wchar_t ch);
    CString& TrimLeft(const wchar_t* set);
    CString& TrimRight();
    CString& TrimRight(wchar_t ch);
    CString& TrimRight(const wchar_t* set);
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // Token after start at any of the delimiter characters; runs of delimiters count as one and
    // leading ones are skipped. At the end it returns an empty string and sets start to -1.
    CString Tokenize(const wchar_t* delimiters, int& start) const;

    // Writable buffer of at least minLength characters (plus the terminator). ReleaseBuffer
    // sets the length: the given one, or up to the first NUL when it is -1.
    wchar_t* GetBuffer(int minLength = 0);
    wchar_t* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    // Only shortens: a negative length, or one at or past the current length, leaves the text
    // unchanged. For example, "abcdef" truncated to 3 becomes "abc", while truncating it to 10
    // does nothing.
    void Truncate(int length) { if (length >= 0 && length < GetLength()) s_.resize(static_cast<size_t>(length)); }

    // Loads string id from the string tables (the user-interface language picks the table).
    BOOL LoadString(UINT id);

    // Each argument goes through Pass before FormatW, so string objects arrive as character
    // pointers. The formatted text replaces the current contents.
    template <class... Args>
    void Format(const wchar_t* format, Args&&... args) { s_ = fw::FormatW(format, Pass(std::forward<Args>(args))...); }
    // The format is loaded into a temporary first, then the arguments are forwarded unchanged to
    // the pointer overload, which applies Pass itself.
    template <class... Args>
    void Format(UINT formatId, Args&&... args) { CString f; f.LoadString(formatId); Format(f.GetString(), std::forward<Args>(args)...); }
    // Same conversion as Format, but the result is appended to the existing text.
    template <class... Args>
    void AppendFormat(const wchar_t* format, Args&&... args) { s_ += fw::FormatW(format, Pass(std::forward<Args>(args))...); }
    // Arguments in a va_list never went through Pass, so they must already be C types, with
    // pointers rather than CString objects.
    void FormatV(const wchar_t* format, va_list args) { s_ = fw::FormatV(format, args); }

    // Turns a Format argument into something that may pass through "...".
    template <class T>
    static auto Pass(T&& value) {
        using D = std::decay_t<T>;
        // decay_t strips references and const, so const CString&, CString& and CString&& all take
        // this branch.
        if constexpr (std::is_same<D, CString>::value || std::is_same<D, CStringA>::value) {
            return value.GetString();
        } else if constexpr (std::is_same<D, std::wstring>::value || std::is_same<D, std::string>::value) {
            return value.c_str();
        } else {
            // Any other non-trivially-copyable type, such as std::vector, is rejected at compile
            // time instead of being passed as raw bytes through "...".
            static_assert(std::is_trivially_copyable<D>::value, "only plain values pass through Format");
            // decay_t turns a string literal's array type into a pointer, so literals and
            // character pointers are returned here by value.
            return static_cast<D>(value);
        }
    }

private:
    std::wstring s_;
};

// The 8-bit counterpart with a smaller interface; null handling and length rules match CString's.
class CStringA {
public:
    CStringA() = default;
    // A null pointer gives an empty string.
    CStringA(const char* text) : s_(text ? text : "") {}
    // A length of zero or less gives an empty string; otherwise text must hold at least length
    // characters.
    CStringA(const char* text, int length) : s_(text ? std::string(text, length > 0 ? length : 0) : std::string()) {}
    CStringA(const std::string& text) : s_(text) {}
    // Converts with the ANSI code page.
    CStringA(const CString& text) : s_(fw::Narrow(text.GetString(), text.GetLength())) {}
    // A wide pointer is narrowed with the ANSI code page; a null pointer gives an empty string.
    CStringA(const wchar_t* text) : s_(text ? fw::Narrow(text) : std::string()) {}

    int GetLength() const { return static_cast<int>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    void Empty() { s_.clear(); }
    const char* GetString() const { return s_.c_str(); }
    operator const char*() const { return s_.c_str(); }
    const std::string& str() const { return s_; }
    // Throws std::out_of_range for an index outside the text, like CString::GetAt.
    char GetAt(int index) const { return s_.at(static_cast<size_t>(index)); }

    CStringA& operator=(const char* text) { s_ = text ? text : ""; return *this; }
    CStringA& operator+=(const CStringA& text) { s_ += text.s_; return *this; }
    CStringA& operator+=(const char* text) { if (text) s_ += text; return *this; }
    CStringA& operator+=(char ch) { s_ += ch; return *this; }
    // Concatenation builds a new string from copies of both operands.
    friend CStringA operator+(const CStringA& a, const CStringA& b) { return CStringA(a.s_ + b.s_); }
    friend bool operator==(const CStringA& a, const CStringA& b) { return a.s_ == b.s_; }
    friend bool operator==(const CStringA& a, const char* b) { return a.s_ == (b ? b : ""); }
    // Compares the stored strings directly; the const char* form of == above treats null as empty.
    friend bool operator!=(const CStringA& a, const CStringA& b) { return a.s_ != b.s_; }

    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int Replace(const char* oldText, const char* newText);
    CStringA Left(int count) const;
    CStringA Mid(int first, int count = -1) const;
    CStringA& Trim();

    // The writable-buffer pair works like CString's GetBuffer and ReleaseBuffer.
    char* GetBuffer(int minLength = 0);
    void ReleaseBuffer(int newLength = -1);

    // Reuses CString::Pass, so a CString argument arrives as a wide-character pointer, and the
    // narrow format must use a wide-string conversion for it.
    template <class... Args>
    void Format(const char* format, Args&&... args) { s_ = fw::FormatA(format, CString::Pass(std::forward<Args>(args))...); }
    template <class... Args>
    void AppendFormat(const char* format, Args&&... args) { s_ += fw::FormatA(format, CString::Pass(std::forward<Args>(args))...); }

private:
    std::string s_;
};

// Defined here because CStringA must be complete first. The stored length is passed explicitly
// instead of relying on the terminator.
inline CString::CString(const CStringA& text) : s_(fw::Widen(text.GetString(), text.GetLength())) {}
inline CString& CString::operator=(const CStringA& text) { s_ = fw::Widen(text.GetString(), text.GetLength()); return *this; }

// A growable array of CString over std::vector, indexed with INT_PTR.
class CStringArray {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(v_.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    // Returns -1 for an empty array, so a loop from 0 to GetUpperBound() runs zero times.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return v_.empty(); }
    // A negative size is treated as 0; growing fills the new slots with empty strings.
    void SetSize(INT_PTR size) { v_.resize(static_cast<size_t>(size < 0 ? 0 : size)); }
    // Returns the new element's index. For example, adding to an array of 3 returns 3.
    INT_PTR Add(const CString& text) { v_.push_back(text); return GetSize() - 1; }
    // Returns the index where the appended block starts: appending 2 strings to an array of 5
    // returns 5, and the new items sit at 5 and 6.
    INT_PTR Append(const CStringArray& other) { INT_PTR first = GetSize(); v_.insert(v_.end(), other.v_.begin(), other.v_.end()); return first; }
    void Copy(const CStringArray& other) { v_ = other.v_; }
    // Range-checked: an invalid index throws std::out_of_range instead of returning a bad
    // reference.
    const CString& GetAt(INT_PTR i) const { return v_.at(static_cast<size_t>(i)); }
    CString& ElementAt(INT_PTR i) { return v_.at(static_cast<size_t>(i)); }
    void SetAt(INT_PTR i, const CString& text) { v_.at(static_cast<size_t>(i)) = text; }
    // Sets element i, growing the array when needed.
    void SetAtGrow(INT_PTR i, const CString& text) { if (i >= GetSize()) SetSize(i + 1); v_[static_cast<size_t>(i)] = text; }
    // The non-const form goes through ElementAt, so writes through [] are range-checked too.
    CString& operator[](INT_PTR i) { return ElementAt(i); }
    const CString& operator[](INT_PTR i) const { return GetAt(i); }
    void InsertAt(INT_PTR i, const CString& text, INT_PTR count = 1);
    void RemoveAt(INT_PTR i, INT_PTR count = 1);
    void RemoveAll() { v_.clear(); }
    // Only const iterators are exposed, so range-for can read elements but cannot change them.
    std::vector<CString>::const_iterator begin() const { return v_.begin(); }
    std::vector<CString>::const_iterator end() const { return v_.end(); }

private:
    std::vector<CString> v_;
};

// Position in a CList: an opaque node pointer, null past the end.
typedef struct __POSITION { int unused; }* POSITION;

// A doubly linked list that stores TYPE by value in heap nodes; ARG_TYPE is how values are passed
// in.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList {
    // Each element lives in its own node. A POSITION is just that node's address, so it stays
    // valid until the node is removed, however other elements change.
    struct Node {
        Node* next = nullptr;
        Node* prev = nullptr;
        TYPE data;
        // The element is copy-constructed from value, so TYPE needs a constructor that accepts
        // ARG_TYPE.
        explicit Node(ARG_TYPE value) : data(value) {}
    };

public:
    CList() = default;
    // Copying is deleted because the list owns its nodes and frees them in the destructor; a
    // shallow copy would free them twice.
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() { RemoveAll(); }

    INT_PTR GetCount() const { return count_; }
    INT_PTR GetSize() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }

    // In an empty list the new node becomes both head and tail. The returned position refers to
    // the new element.
    POSITION AddTail(ARG_TYPE value) {
        Node* n = new Node(value);
        n->prev = tail_;
        if (tail_) tail_->next = n; else head_ = n;
        tail_ = n;
        ++count_;
        return Pos(n);
    }
    // The mirror of AddTail: the new node becomes the head, and in an empty list the tail as well.
    POSITION AddHead(ARG_TYPE value) {
        Node* n = new Node(value);
        n->next = head_;
        if (head_) head_->prev = n; else tail_ = n;
        head_ = n;
        ++count_;
        return Pos(n);
    }
    // Neither accessor checks for an empty list: head_ and tail_ are null then, so the list must
    // have at least one element.
    TYPE& GetHead() { return head_->data; }
    TYPE& GetTail() { return tail_->data; }
    // The value is copied out before RemoveAt deletes the node that holds it. The list must not be
    // empty.
    TYPE RemoveHead() { TYPE v = head_->data; RemoveAt(Pos(head_)); return v; }
    TYPE RemoveTail() { TYPE v = tail_->data; RemoveAt(Pos(tail_)); return v; }
    // Returns null for an empty list, so a loop that goes while the position is non-null does not
    // run.
    POSITION GetHeadPosition() const { return Pos(head_); }
    POSITION GetTailPosition() const { return Pos(tail_); }
    // Returns the element at pos and moves pos to the next node. After the tail, pos becomes null,
    // which ends a loop of the form while (pos) x = GetNext(pos).
    TYPE& GetNext(POSITION& pos) { Node* n = NodeOf(pos); pos = Pos(n->next); return n->data; }
    const TYPE& GetNext(POSITION& pos) const { Node* n = NodeOf(pos); pos = Pos(n->next); return n->data; }
    // Walks backwards: after the head, pos becomes null.
    TYPE& GetPrev(POSITION& pos) { Node* n = NodeOf(pos); pos = Pos(n->prev); return n->data; }
    // pos must be a non-null position from this list; it is cast straight back to a node.
    TYPE& GetAt(POSITION pos) { return NodeOf(pos)->data; }
    const TYPE& GetAt(POSITION pos) const { return NodeOf(pos)->data; }
    void SetAt(POSITION pos, ARG_TYPE value) { NodeOf(pos)->data = value; }
    // Searches the nodes after the position after, or from the head when after is null, using
    // TYPE's operator==. To find the second match, pass the first match's position as after.
    POSITION Find(ARG_TYPE value, POSITION after = nullptr) const {
        for (Node* n = after ? NodeOf(after)->next : head_; n; n = n->next)
            if (n->data == value) return Pos(n);
        return nullptr;
    }
    // Walks from the head, so the cost grows with index. An index outside 0..count_-1 returns
    // null.
    POSITION FindIndex(INT_PTR index) const {
        if (index < 0 || index >= count_) return nullptr;
        Node* n = head_;
        while (index-- > 0) n = n->next;
        return Pos(n);
    }
    // Relinks the neighbours, moving head_ or tail_ when the node is at an end. Afterwards pos
    // refers to freed memory and must not be used.
    void RemoveAt(POSITION pos) {
        Node* n = NodeOf(pos);
        if (n->prev) n->prev->next = n->next; else head_ = n->next;
        if (n->next) n->next->prev = n->prev; else tail_ = n->prev;
        delete n;
        --count_;
    }
    // The next pointer is saved before each delete, because the freed node can no longer be read.
    void RemoveAll() {
        while (head_) { Node* n = head_->next; delete head_; head_ = n; }
        tail_ = nullptr;
        count_ = 0;
    }

private:
    // The only conversions between node pointers and the opaque POSITION type.
    static POSITION Pos(Node* n) { return reinterpret_cast<POSITION>(n); }
    static Node* NodeOf(POSITION p) { return reinterpret_cast<Node*>(p); }
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    // Kept in step by every add and remove, so GetCount never walks the list.
    INT_PTR count_ = 0;
};
