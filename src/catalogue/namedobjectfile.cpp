/*
 * Loads a catalogue of named objects into an array that the object owns, and hands the records out
 * one at a time, each with a flag for whether it is shown. The constructor keeps the whole records
 * it can read and reports a damaged or overlong file once, at the end. GetFirstObject and
 * GetNextObject share one cursor, so two walks cannot run side by side. The flags live in memory
 * only: EncodeNamedObjectFile writes names and places.
 */
#include "catalogue/namedobjectfile.h"

#include <cstring>

#include "catalogue/bytereader.h"

namespace {

// The smallest record: a name length, an empty name and two coordinates.
constexpr std::uint64_t MIN_RECORD_BYTES = 4 + 8 + 8;
constexpr std::uint32_t MAX_NAME_CHARS = NAMED_OBJECT_NAME_BYTES - 1;

}  // namespace

CNamedObjectFile::CNamedObjectFile(const wchar_t* path)
    : m_bShowObjectNames(1), m_bShowObjectMarks(1), m_pRecords(nullptr), m_nCount(0), m_nCursor(0) {
    CByteReader file(path);
    if (!OpenCatalogue(file, path, NAMED_OBJECT_FILE_MAGIC, L"Not a Named Object File ")) {
        return;
    }
    std::int32_t nAnnounced = 0;
    bool bBad = !file.ReadI32(&nAnnounced) || nAnnounced < 0;
    // Never more records than the rest of the file can hold.
    const std::uint64_t nRoom = file.Remaining() / MIN_RECORD_BYTES;
    // The count is cut before memory is taken: 100 bytes left have room for 100 / 20 = 5 records,
    // so an announced 8 becomes 5 and the file is reported as bad.
    std::int64_t nRecords = nAnnounced < 0 ? 0 : nAnnounced;
    if (static_cast<std::uint64_t>(nRecords) > nRoom) {
        nRecords = static_cast<std::int64_t>(nRoom);
        bBad = true;
    }
    bool bTooMany = false;
    if (nRecords > NAMED_OBJECT_MAX_RECORDS) {
        nRecords = NAMED_OBJECT_MAX_RECORDS;
        bTooMany = true;
    }
    if (nRecords > 0) {
        m_pRecords = new NamedObjectRecord[static_cast<std::size_t>(nRecords)]();
    }
    for (std::int64_t i = 0; i < nRecords; ++i) {
        NamedObjectRecord& record = m_pRecords[i];
        std::uint32_t nLength = 0;
        if (!file.ReadU32(&nLength)) {
            bBad = true;
            break;
        }
        // A long name is cut to leave a byte for the NUL, and the rest of it is skipped so that
        // the coordinates are read from the right place.
        const std::uint32_t nKept = nLength < MAX_NAME_CHARS ? nLength : MAX_NAME_CHARS;
        if (!file.ReadBytes(record.name, nKept) || !file.Skip(nLength - nKept) ||
            !file.ReadDouble(&record.ra) || !file.ReadDouble(&record.dec)) {
            // The broken record is not counted, so the array can be longer than m_nCount; m_nCount
            // is the bound for reading it.
            record = NamedObjectRecord{};
            bBad = true;
            break;
        }
        if (nKept < nLength) {
            bBad = true;
        }
        record.name[nKept] = '\0';
        record.shown = 1;
        ++m_nCount;
    }
    if (bBad) {
        ReportCatalogueProblem(L"Bad Named Object File ", path);
    } else if (bTooMany) {
        static_assert(NAMED_OBJECT_MAX_RECORDS == 10000, "the report names the limit");
        ReportCatalogueProblem(L"More than 10000 Named Objects, the first 10000 used: ", path);
    }
}

CNamedObjectFile::~CNamedObjectFile() {
    delete[] m_pRecords;
}

// Does not check nIndex; the callers do. pName needs room for NAMED_OBJECT_NAME_BYTES, however
// short the name.
bool CNamedObjectFile::GiveRecord(int nIndex, std::int32_t* pShown, char* pName, double* pRa,
                                  double* pDec) const {
    const NamedObjectRecord& record = m_pRecords[nIndex];
    *pShown = record.shown;
    std::memcpy(pName, record.name, NAMED_OBJECT_NAME_BYTES);
    *pRa = record.ra;
    *pDec = record.dec;
    return true;
}

bool CNamedObjectFile::GetFirstObject(std::int32_t* pShown, char* pName, double* pRa,
                                      double* pDec) {
    m_nCursor = 0;
    if (m_pRecords == nullptr || m_nCount < 1) {
        return false;
    }
    GiveRecord(0, pShown, pName, pRa, pDec);
    m_nCursor = 1;
    return true;
}

// Without a GetFirstObject before it, the walk starts at record 0. At the end the outputs are left
// untouched.
bool CNamedObjectFile::GetNextObject(std::int32_t* pShown, char* pName, double* pRa, double* pDec) {
    if (m_pRecords == nullptr || m_nCursor >= m_nCount) {
        return false;
    }
    GiveRecord(m_nCursor, pShown, pName, pRa, pDec);
    ++m_nCursor;
    return true;
}

// Returns the new state, so false means either hidden now or no such index. A flag other than 1
// becomes 1.
bool CNamedObjectFile::ToggleObject(int nIndex) {
    if (nIndex < 0 || nIndex >= m_nCount) {
        return false;
    }
    m_pRecords[nIndex].shown = m_pRecords[nIndex].shown == 1 ? 0 : 1;
    return m_pRecords[nIndex].shown == 1;
}

void CNamedObjectFile::SetAllObjects(unsigned char value) {
    for (int i = 0; i < m_nCount; ++i) {
        m_pRecords[i].shown = value;
    }
}

std::vector<std::uint8_t> EncodeNamedObjectFile(const std::vector<NamedObject>& objects) {
    std::vector<std::uint8_t> out;
    PutU8(out, NAMED_OBJECT_FILE_MAGIC);
    PutI32(out, static_cast<std::int32_t>(objects.size()));
    for (const NamedObject& object : objects) {
        PutU32(out, static_cast<std::uint32_t>(object.name.size()));
        PutBytes(out, object.name.data(), object.name.size());
        PutDouble(out, object.ra);
        PutDouble(out, object.dec);
    }
    return out;
}
