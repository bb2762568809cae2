/*
 * Wraps a Win32 file handle with error tracking, and adds line-based text on top. CFile::Open maps
 * the mode and share flags onto CreateFileW. Write loops until every byte is out and records a
 * failure in m_bError and m_lastError, which Close then reports. CStdioFile keeps a buffer of
 * bytes already read, so ReadString and Read can be mixed, and converts between wide text and
 * m_codePage, turning line ends into carriage-return pairs in text mode and back.
 */
#include "fw/file.h"

BOOL CFile::Open(LPCWSTR path, UINT flags) {
    // A handle still open is dropped without a flush or error check, and earlier errors are
    // cleared, so each Open starts afresh.
    Abort();
    m_bError = false;
    m_lastError = 0;
    DWORD access = 0;
    // The low two bits select the access; any value other than modeRead or modeWrite gives both
    // read and write.
    switch (flags & 3) {
        case modeRead: access = GENERIC_READ; break;
        case modeWrite: access = GENERIC_WRITE; break;
        default: access = GENERIC_READ | GENERIC_WRITE; break;
    }
    DWORD share = 0;
    // The share bits say what other openers may still do; a value not matched, including none set,
    // lets others read and write.
    switch (flags & 0x70) {
        case shareDenyWrite: share = FILE_SHARE_READ; break;
        case shareDenyRead: share = FILE_SHARE_WRITE; break;
        case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
        case shareExclusive: share = 0; break;
        default: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    }
    DWORD disposition = OPEN_EXISTING;
    // With modeCreate the file is made or emptied; adding modeNoTruncate keeps an existing file's
    // contents.
    if (flags & modeCreate) disposition = (flags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    // Handles are never inherited: the programs start other programs while files are open.
    m_hFile = ::CreateFileW(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_hFile == INVALID_HANDLE_VALUE) {
        m_lastError = ::GetLastError();
        return FALSE;
    }
    m_path = path;
    return TRUE;
}

BOOL CFile::Write(const void* data, UINT count) {
    if (!IsOpen()) {
        m_bError = true;
        m_lastError = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    const BYTE* p = static_cast<const BYTE*>(data);
    while (count > 0) {
        DWORD done = 0;
        // WriteFile may write fewer bytes than asked, so the loop goes on from where it stopped; a
        // zero count is treated as failure so the loop cannot spin.
        if (!::WriteFile(m_hFile, p, count, &done, nullptr) || done == 0) {
            SetError();
            // A failure without a system error code still leaves a nonzero code for the caller.
            if (m_lastError == 0) m_lastError = ERROR_WRITE_FAULT;
            return FALSE;
        }
        p += done;
        count -= done;
    }
    return TRUE;
}

UINT CFile::Read(void* data, UINT count) {
    DWORD done = 0;
    // A read failure and end of file both return 0, so the count alone cannot tell them apart.
    if (!IsOpen() || !::ReadFile(m_hFile, data, count, &done, nullptr)) return 0;
    return done;
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    LARGE_INTEGER d, pos{};
    d.QuadPart = offset;
    // from is passed straight through as the move method of SetFilePointerEx; on failure the
    // result is all bits set.
    if (!::SetFilePointerEx(m_hFile, d, &pos, from)) return static_cast<ULONGLONG>(-1);
    return static_cast<ULONGLONG>(pos.QuadPart);
}

ULONGLONG CFile::GetLength() const {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(m_hFile, &size)) return 0;
    return static_cast<ULONGLONG>(size.QuadPart);
}

ULONGLONG CFile::GetPosition() const {
    LARGE_INTEGER zero{}, pos{};
    ::SetFilePointerEx(m_hFile, zero, &pos, FILE_CURRENT);
    return static_cast<ULONGLONG>(pos.QuadPart);
}

BOOL CFile::SetLength(ULONGLONG length) {
    // The position is restored after cutting, but clamped to the new length: at 500 with a length
    // of 200 the pointer ends at 200.
    ULONGLONG at = GetPosition();
    Seek(static_cast<LONGLONG>(length), begin);
    BOOL ok = ::SetEndOfFile(m_hFile);
    Seek(static_cast<LONGLONG>(at < length ? at : length), begin);
    return ok;
}

BOOL CFile::Flush() {
    if (!IsOpen()) return FALSE;
    if (!::FlushFileBuffers(m_hFile)) {
        SetError();
        return FALSE;
    }
    return TRUE;
}

BOOL CFile::Close() {
    // Closing a file that is not open still reports an earlier write or flush error.
    if (!IsOpen()) return m_bError ? FALSE : TRUE;
    BOOL ok = ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    if (!ok) SetError();
    return (ok && !m_bError) ? TRUE : FALSE;
}

void CFile::Abort() {
    if (IsOpen()) ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
}

BOOL CStdioFile::Open(LPCWSTR path, UINT flags) {
    // Text mode unless typeBinary is given; read-ahead from a previous file is dropped.
    m_text = !(flags & typeBinary);
    m_readBuffer.clear();
    m_readPos = 0;
    return CFile::Open(path, flags);
}

BOOL CStdioFile::WriteString(LPCWSTR text) {
    if (!text) return TRUE;
    std::wstring w(text);
    if (m_text) {
        std::wstring crlf;
        crlf.reserve(w.size() + 8);
        for (wchar_t c : w) {
            // In text mode a carriage return is put before each newline, so "a\nb" is written as
            // "a\r\nb" before conversion.
            if (c == L'\n') crlf += L'\r';
            crlf += c;
        }
        w.swap(crlf);
    }
    std::string bytes = fw::Narrow(w.c_str(), static_cast<int>(w.size()), m_codePage);
    // An empty conversion writes nothing and counts as success.
    if (bytes.empty()) return TRUE;
    return Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

bool CStdioFile::FillBuffer() {
    char chunk[4096];
    UINT n = CFile::Read(chunk, sizeof(chunk));
    if (n == 0) return false;
    // Bytes already consumed are dropped before appending, so the buffer holds only unread data
    // plus the new chunk.
    m_readBuffer.erase(0, m_readPos);
    m_readPos = 0;
    m_readBuffer.append(chunk, n);
    return true;
}

BOOL CStdioFile::ReadString(CString& line) {
    std::string bytes;
    for (;;) {
        // At end of file a last line without a newline is still returned; FALSE comes only when
        // nothing at all was read.
        if (m_readPos >= m_readBuffer.size() && !FillBuffer()) {
            if (bytes.empty()) {
                line.Empty();
                return FALSE;
            }
            break;
        }
        size_t nl = m_readBuffer.find('\n', m_readPos);
        if (nl == std::string::npos) {
            bytes.append(m_readBuffer, m_readPos, std::string::npos);
            m_readPos = m_readBuffer.size();
            continue;
        }
        bytes.append(m_readBuffer, m_readPos, nl - m_readPos);
        m_readPos = nl + 1;
        break;
    }
    // Removes one trailing carriage return in text mode, so "a\r\n" reads as "a"; binary mode
    // keeps it.
    if (m_text && !bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    line = CString(fw::Widen(bytes.data(), static_cast<int>(bytes.size()), m_codePage));
    return TRUE;
}

UINT CStdioFile::Read(void* data, UINT count) {
    // Bytes already taken in by ReadString come first.
    UINT given = 0;
    if (m_readPos < m_readBuffer.size()) {
        size_t n = m_readBuffer.size() - m_readPos;
        if (n > count) n = count;
        memcpy(data, m_readBuffer.data() + m_readPos, n);
        m_readPos += n;
        given = static_cast<UINT>(n);
    }
    if (given < count) given += CFile::Read(static_cast<BYTE*>(data) + given, count - given);
    return given;
}
