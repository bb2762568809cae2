// Files. CStdioFile's text mode writes and reads 8-bit text in the ANSI code page (or the code
// page given to it) with CR LF line ends, as the programs' text files are.
#pragma once

#include <windows.h>

#include <string>

#include "fw/strings.h"

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = FILE_BEGIN, current = FILE_CURRENT, end = FILE_END };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile() { Abort(); }

    virtual BOOL Open(LPCWSTR path, UINT flags);
    // Writes all bytes; false (and the error flag set) when any could not be written.
    virtual BOOL Write(const void* data, UINT count);
    virtual UINT Read(void* data, UINT count);
    ULONGLONG Seek(LONGLONG offset, UINT from);
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG GetLength() const;
    ULONGLONG GetPosition() const;
    BOOL SetLength(ULONGLONG length);
    BOOL Flush();
    // Closes the file; false when a write or the close itself failed.
    virtual BOOL Close();
    void Abort();
    bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }
    // True once any write on this file failed (disk full, a dropped share).
    bool HasError() const { return m_bError; }
    DWORD GetLastError() const { return m_lastError; }
    const CString& GetFilePath() const { return m_path; }

    HANDLE m_hFile = INVALID_HANDLE_VALUE;

protected:
    void SetError() { m_bError = true; m_lastError = ::GetLastError(); }
    CString m_path;
    bool m_bError = false;
    DWORD m_lastError = 0;
};

class CStdioFile : public CFile {
public:
    CStdioFile() = default;
    explicit CStdioFile(UINT codePage) : m_codePage(codePage) {}
    BOOL Open(LPCWSTR path, UINT flags) override;
    // Writes the text converted to the file's code page; in text mode "\n" becomes CR LF.
    BOOL WriteString(LPCWSTR text);
    // Reads one line without its line end; false at the end of the file.
    BOOL ReadString(CString& line);
    UINT Read(void* data, UINT count) override;
    void SetCodePage(UINT codePage) { m_codePage = codePage; }

private:
    bool FillBuffer();
    UINT m_codePage = CP_ACP;
    bool m_text = true;
    std::string m_readBuffer;
    size_t m_readPos = 0;
};
