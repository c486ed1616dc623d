/*
 * Turns the body of a deep-sky data file into objects in memory and writes objects back as a whole
 * file. CDeepSkyFile has the file read and its header checked, then DecodeDeepSky takes the count
 * and passes one cursor from record to record. ReadRecord and EncodeDeepSkyFile handle the fields
 * in the same order, so a change to one needs the same change in the other.
 */
#include "catalogue/deepskyfile.h"

#include <cmath>

#include "catalogue/bytereader.h"
#include "catalogue/datafile.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr char SIGNATURE[] = "SDSO";
constexpr std::uint16_t MAX_AXIS_TENTHS = 60000;  // 100 degrees

// Reads all the fields before checking their values, so a record cut short is reported as that and
// not as out of range. On false the object may be half filled; DecodeDeepSky drops it.
bool ReadRecord(CByteCursor& cursor, DeepSkyObject* pObject, std::string* pWhy) {
    std::uint8_t kind = 0;
    std::uint8_t nNames = 0;
    DeepSkyObject& o = *pObject;
    if (!cursor.ReadU8(&kind) || !cursor.ReadU8(&o.messier) || !cursor.ReadDouble(&o.ra) ||
        !cursor.ReadDouble(&o.dec) || !cursor.ReadI16(&o.centiMagnitude) ||
        !cursor.ReadU16(&o.majorTenths) || !cursor.ReadU16(&o.minorTenths) ||
        !cursor.ReadI16(&o.positionAngle) || !cursor.ReadText(&o.designation) ||
        !cursor.ReadU8(&nNames)) {
        *pWhy = "the file ends inside a record";
        return false;
    }
    o.names.resize(nNames);
    for (std::string& name : o.names) {
        if (!cursor.ReadText(&name)) {
            *pWhy = "the file ends inside a record";
            return false;
        }
    }
    if (kind >= DEEP_SKY_KIND_COUNT) {
        *pWhy = "a record is of no known kind";
        return false;
    }
    o.kind = static_cast<DeepSkyKind>(kind);
    // The conditions are negated so that a NaN, which fails the comparisons, is refused too. A
    // right ascension of exactly 2π is refused: that place is written as 0.
    if (!(o.ra >= 0 && o.ra < 2 * PI) || !(std::fabs(o.dec) <= PI / 2)) {
        *pWhy = "a record's place is outside the sky";
        return false;
    }
    // A minor axis without a major one is refused as well: major 0 with minor 5 fails, 1900 with
    // 600 passes.
    if (o.majorTenths > MAX_AXIS_TENTHS || o.minorTenths > o.majorTenths || o.positionAngle < -1 ||
        o.positionAngle > 179 || o.messier > 110) {
        *pWhy = "a record's size, angle or Messier number is out of range";
        return false;
    }
    return true;
}

}  // namespace

const char* DeepSkyKindName(DeepSkyKind kind) {
    switch (kind) {
        case DeepSkyKind::Galaxy:
            return "galaxy";
        case DeepSkyKind::OpenCluster:
            return "open cluster";
        case DeepSkyKind::GlobularCluster:
            return "globular cluster";
        case DeepSkyKind::Nebula:
            return "nebula";
        case DeepSkyKind::PlanetaryNebula:
            return "planetary nebula";
        case DeepSkyKind::Other:
            break;
    }
    return "deep-sky object";
}

std::string DeepSkyObject::Label() const {
    return messier != 0 ? "M " + std::to_string(messier) : designation;
}

// Appends to *pObjects without clearing it, so the objects before a fault stay with the caller.
bool DecodeDeepSky(const std::vector<std::uint8_t>& body, std::vector<DeepSkyObject>* pObjects,
                   std::string* pProblem) {
    CByteCursor cursor(body.data(), body.size());
    std::uint32_t nCount = 0;
    if (!ReadRecordCount(cursor, DEEP_SKY_MAX_RECORDS, &nCount, pProblem)) {
        return false;
    }
    for (std::uint32_t i = 0; i < nCount; ++i) {
        DeepSkyObject object;
        if (!ReadRecord(cursor, &object, pProblem)) {
            *pProblem += " (record " + std::to_string(i + 1) + ")";
            return false;
        }
        pObjects->push_back(std::move(object));
    }
    return true;
}

CDeepSkyFile::CDeepSkyFile(const std::string& path) {
    std::vector<std::uint8_t> body;
    if (ReadDataBody(path, SIGNATURE, DEEP_SKY_MAX_FILE_BYTES, &body, &m_bAbsent, &m_problem)) {
        DecodeDeepSky(body, &m_objects, &m_problem);
    }
}

std::vector<std::uint8_t> EncodeDeepSkyFile(const std::vector<DeepSkyObject>& objects) {
    std::vector<std::uint8_t> out;
    PutDataFileHeader(out, SIGNATURE);
    PutU32(out, static_cast<std::uint32_t>(objects.size()));
    for (const DeepSkyObject& o : objects) {
        PutU8(out, static_cast<std::uint8_t>(o.kind));
        PutU8(out, o.messier);
        PutDouble(out, o.ra);
        PutDouble(out, o.dec);
        PutI16(out, o.centiMagnitude);
        PutU16(out, o.majorTenths);
        PutU16(out, o.minorTenths);
        PutI16(out, o.positionAngle);
        PutText(out, o.designation);
        // The count is one byte: of 300 names 255 are counted, and the loop stops at the same
        // number, so that the next record starts where the reader expects it.
        PutU8(out, static_cast<std::uint8_t>(o.names.size() < 255 ? o.names.size() : 255));
        for (std::size_t i = 0; i < o.names.size() && i < 255; ++i) {
            PutText(out, o.names[i]);
        }
    }
    return out;
}
