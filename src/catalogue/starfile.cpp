/*
 * Loads a star list into a fixed table and hands it out as a walk. After loading, m_nCount is the
 * index of the last record kept, which serves as the terminator; GetFirstStar gives cursor 0 and
 * GetNextStar moves it up to that index.
 */
#include "catalogue/starfile.h"

#include <cstring>

#include "catalogue/bytereader.h"

namespace {

bool IsTerminator(const StarRecord& record) {
    return std::memcmp(record.abbreviation, "XXX", 3) == 0;
}

}  // namespace

CStarFile::CStarFile(const wchar_t* path) : m_nCount(0), m_pRecords(new StarRecord[MAX_RECORDS]()) {
    CByteReader file(path);
    if (!OpenCatalogue(file, path, STAR_FILE_MAGIC, L"Not a Star File ")) {
        m_nCount = -1;
        return;
    }
    for (;;) {
        StarRecord& record = m_pRecords[m_nCount];
        std::uint8_t abbreviation[3];
        if (!file.ReadDouble(&record.magnitude) || !file.ReadDouble(&record.ra) ||
            !file.ReadDouble(&record.dec) || !file.ReadBytes(abbreviation, 3)) {
            // The file ends inside the list: keep the complete records.
            ReportCatalogueProblem(L"Bad Star File ", path);
            // Some fields may have been filled before the read failed; clearing the slot leaves no
            // partial record behind.
            record = StarRecord{};
            break;
        }
        std::memcpy(record.abbreviation, abbreviation, 3);
        record.abbreviation[3] = '\0';
        ++m_nCount;
        // Tested before the terminator, so a full table is reported even when record 9200 is XXX;
        // 9198 stars and a terminator make 9199 records and pass.
        if (m_nCount == MAX_RECORDS) {
            ReportCatalogueProblem(L"Bad Star File ", path);
            break;
        }
        if (IsTerminator(record)) {
            break;
        }
    }
    // The last record read (the terminator, or the record that stands in
    // for it) is not counted as a star.
    --m_nCount;
}

CStarFile::~CStarFile() {
    delete[] m_pRecords;
}

int CStarFile::GetFirstStar(StarRecord* pStar) const {
    if (m_nCount < 0) {
        return -1;
    }
    *pStar = m_pRecords[0];
    return 0;
}

bool CStarFile::GetNextStar(int* pnCursor, StarRecord* pStar) const {
    // The cursor is the index of the record last given out. With 3 stars m_nCount is 3: cursor 2
    // still moves to the terminator at 3, then the walk ends.
    if (*pnCursor >= m_nCount || *pnCursor < 0) {
        return false;
    }
    ++*pnCursor;
    *pStar = m_pRecords[*pnCursor];
    return true;
}

std::vector<std::uint8_t> EncodeStarFile(const std::vector<StarRecord>& stars,
                                         const StarRecord& terminator) {
    std::vector<std::uint8_t> out;
    out.reserve(1 + (stars.size() + 1) * STAR_FILE_RECORD_BYTES);
    PutU8(out, STAR_FILE_MAGIC);
    // The file puts magnitude first, unlike the struct, so fields are written one by one.
    auto put = [&out](const StarRecord& record) {
        PutDouble(out, record.magnitude);
        PutDouble(out, record.ra);
        PutDouble(out, record.dec);
        PutBytes(out, record.abbreviation, 3);
    };
    for (const StarRecord& star : stars) {
        put(star);
    }
    put(terminator);
    return out;
}

StarRecord StarTerminator() {
    StarRecord record{};
    std::memcpy(record.abbreviation, "XXX", 4);
    record.magnitude = STAR_TERMINATOR_MAGNITUDE;
    return record;
}
