// Whole text files as lists of lines, in one of five encodings, with encoding detection
// (FF FE, then EF BB BF, then valid multi-byte UTF-8, else ANSI) and retries: up to 10
// attempts 80 ms apart, pumping messages in between, so the user interface stays alive
// while another program holds the file.
//
// A whole-file write goes to a temporary file in the same folder that then replaces the
// original, so the old contents are never lost before the new ones are complete. The one
// exception is a stream kept open by a read (kOpenKeep): it is rewritten in place, since
// its lock must not be given up between the read and the write; the room is made before
// the first old byte is overwritten, so a full disk leaves the old contents. A read that
// opens a file for writing never cuts it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "trova/common/win_handle.h"

namespace trova {

using TextLines = std::vector<std::wstring>;

// EncodingCode, the values of the script constants F_WRITE .. F_WRITE16.
enum EncodingCode : int32_t {
  kEncodingAnsiDetect = 4,  // read: ANSI; write: ANSI when the text survives it, else UTF-8
  kEncodingAnsi = 8,        // write: ANSI, whatever is lost
  kEncodingUtf8 = 16,       // UTF-8 without byte-order mark
  kEncodingUtf8Bom = 32,    // EF BB BF, then UTF-8
  kEncodingUtf16Le = 64,    // FF FE, then UTF-16LE
};

// Open mode word of the reading routines.
inline constexpr unsigned kOpenReadWrite = 0x02;     // read-write access
inline constexpr unsigned kOpenEncodingBits = 0x7C;  // any of them: the file may be created
inline constexpr unsigned kOpenKeep = 0x0200;        // keep the file open and locked

// A file left open by a read for a later write.
class TextFileStream {
 public:
  bool isOpen() const noexcept { return handle_.valid(); }
  void close() noexcept { handle_.reset(); }
  HANDLE handle() const noexcept { return handle_.get(); }
  void adopt(UniqueHandle h) noexcept { handle_ = std::move(h); }

 private:
  UniqueHandle handle_;
};

// All return "failed": true on failure, false on success. `error` receives the reason.
bool ReadTextFileRetry(const std::wstring& path, TextLines& lines, int32_t& encoding,
                       unsigned mode, TextFileStream* stream, std::wstring* error = nullptr);
bool LoadTextFile(const std::wstring& path, TextLines& lines, int32_t& encoding);
bool WriteTextFileRetry(const std::wstring& path, const TextLines& lines, int32_t encoding,
                        bool exclusive, bool dropFinalLineBreak, TextFileStream* stream,
                        std::wstring* error = nullptr);
bool SaveTextFile(const std::wstring& path, const TextLines& lines, int32_t encoding);

// The pieces, for callers that hold text rather than lines.
// Splits at CR LF, CR or LF; a final line break adds no empty line.
TextLines SplitLines(std::wstring_view text);
// Every line followed by CR LF.
std::wstring JoinLines(const TextLines& lines);
// Decodes file bytes by the detection rule; `encoding` gets 4, 16, 32 or 64.
std::wstring DecodeText(std::string_view bytes, int32_t& encoding);
// Encodes for writing, byte-order mark included; `written` gets the encoding used
// (4 resolves to 8 or 16; unknown codes act as 4).
std::string EncodeText(std::wstring_view text, int32_t encoding, int32_t* written = nullptr);
// Writes the bytes as the file's whole new contents through a temporary file in the
// same folder that replaces the original. False on failure, with the reason.
bool ReplaceFileContents(const std::wstring& path, std::string_view bytes, bool exclusive,
                         std::wstring* error = nullptr);
bool FileExists(const std::wstring& path) noexcept;
bool DirectoryExists(const std::wstring& path) noexcept;
// Test seam: a held file rewritten in place cannot grow past this many bytes (a full
// disk); -1 (the default) lifts the limit.
void SetInPlaceWriteCapacityForTest(int64_t bytes);
// The Windows message of an error code, trimmed.
std::wstring SystemErrorText(unsigned long code);

}  // namespace trova
