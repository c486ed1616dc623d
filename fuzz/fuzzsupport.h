#pragma once
// Shared by the fuzz targets: fuzzed bytes as a file that the readers open
// by path without touching the disk, a folder for the files that targets
// save, and a message sink that stays silent.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/messagebox.h"

// An anonymous in-memory file holding the bytes, opened by its
// /proc/self/fd path as any catalogue path would be.
class CMemoryFile {
  public:
    CMemoryFile(const std::uint8_t* pData, std::size_t nBytes) {
        m_fd = memfd_create("fuzz-input", 0);
        if (m_fd < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        std::size_t nDone = 0;
        while (nDone < nBytes) {
            const ssize_t n = write(m_fd, pData + nDone, nBytes - nDone);
            if (n <= 0) {
                std::perror("write");
                std::abort();
            }
            nDone += static_cast<std::size_t>(n);
        }
        m_path = L"/proc/self/fd/" + std::to_wstring(m_fd);
    }
    ~CMemoryFile() { close(m_fd); }
    CMemoryFile(const CMemoryFile&) = delete;
    CMemoryFile& operator=(const CMemoryFile&) = delete;

    const wchar_t* Path() const { return m_path.c_str(); }

  private:
    int m_fd;
    std::wstring m_path;
};

// A folder of its own for a target's saves, removed with it: on a memory
// file system where there is one, so that the saves' fsync costs nothing.
class CScratchFolder {
  public:
    explicit CScratchFolder(const char* prefix) {
        std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/") +
                              std::string(prefix) + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        m_path = pattern;
    }
    ~CScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }

  private:
    std::string m_path;
};

// Answers every box with its first button and shows nothing; a refusal
// must still come with a text.
class CSilentSink : public IMessageSink {
  public:
    CSilentSink() { SetMessageSink(this); }
    ~CSilentSink() override { SetMessageSink(nullptr); }
    CSilentSink(const CSilentSink&) = delete;
    CSilentSink& operator=(const CSilentSink&) = delete;
    int Show(const MessageBoxRequest& request) override {
        if (request.text.empty()) {
            std::fprintf(stderr, "a message box without a text\n");
            std::abort();
        }
        ++m_nShown;
        return (request.flags & MB_BUTTONMASK) == MB_YESNO ? IDYES : IDOK;
    }
    int Shown() const { return m_nShown; }

  private:
    int m_nShown = 0;
};

// Stops the run with a message when a promise of the code under test fails.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)
