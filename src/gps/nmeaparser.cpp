/*
 * Carries received bytes through to Apply: the framer cuts them into lines, SplitNmeaLine checks a
 * line, the parser for its type makes a record, and a ReportOf overload turns that record into a
 * GpsReport. Lines that fail the checks are counted or dropped and give no report. Whether an RMC
 * has been seen is remembered between lines and decides which sentences post activity.
 */
#include "gps/gpsreceiver.h"

namespace {

// What a sentence that says whether it has a fix tells.
GpsReport FixReport(bool bFix, bool bSimulated, const std::optional<NmeaTime>& time,
                    const std::optional<NmeaPosition>& position) {
    GpsReport report;
    report.bFixKnown = true;
    report.bFix = bFix;
    report.bSimulated = bSimulated;
    report.time = time;
    report.position = position;
    return report;
}

}  // namespace

GpsReport ReportOf(const RmcSentence& rmc) {
    GpsReport report = FixReport(rmc.bActive, rmc.bSimulated, rmc.time, rmc.position);
    report.date = rmc.date;
    report.course = rmc.course;
    return report;
}

GpsReport ReportOf(const GgaSentence& gga) {
    // Quality 8, the simulator, lies outside IsFixQuality, so it gives bSimulated true and bFix
    // false. An absent quality gives false for both.
    GpsReport report = FixReport(gga.quality && IsFixQuality(*gga.quality), gga.quality == 8,
                                 gga.time, gga.position);
    // Has to follow FixReport, which sets bFixKnown to true: a GGA with an empty or malformed
    // quality leaves the fix unknown instead of reporting that there is none.
    report.bFixKnown = gga.quality.has_value();
    return report;
}

GpsReport ReportOf(const GnsSentence& gns) {
    return FixReport(gns.bFix, gns.bSimulated, gns.time, gns.position);
}

GpsReport ReportOf(const GllSentence& gll) {
    return FixReport(gll.bActive, gll.bSimulated, gll.time, gll.position);
}

GpsReport ReportOf(const ZdaSentence& zda) {
    GpsReport report;
    report.bTimeSource = true;
    report.time = zda.time;
    report.date = zda.date;
    return report;
}

void CGpsReceiver::FeedBytes(const char* pData, std::size_t nBytes) {
    m_framer.Feed(pData, nBytes,
                  [this](const char* line, std::size_t n) { ParseSentence(line, n); });
}

void CGpsReceiver::ParseSentence(const char* line, std::size_t n) {
    NmeaLine fields;
    switch (SplitNmeaLine(line, n, &fields)) {
        case NMEA_LINE_OK:
            // Called before the type is looked at, so a sentence that is not taken, a maker's own
            // included, still counts as data.
            NoteData();
            break;
        case NMEA_LINE_BAD_CHECKSUM:
            m_nChecksumErrors.fetch_add(1);
            return;
        case NMEA_LINE_NOT_A_SENTENCE:
        case NMEA_LINE_TOO_MANY_FIELDS:
            m_nFramingErrors.fetch_add(1);
            return;
        case NMEA_LINE_NO_CHECKSUM:
            return;  // without a checksum nothing in it can be trusted
    }
    switch (fields.kind) {
        case NMEA_RMC:
            m_bSeenRmc = true;
            PostActivity();
            Apply(ReportOf(ParseRmc(fields)));
            break;
        case NMEA_GGA:
        case NMEA_GNS:
        case NMEA_GLL:
            if (!m_bSeenRmc) {
                PostActivity();  // a receiver without RMC: its fixes move the bar
            }
            Apply(fields.kind == NMEA_GGA   ? ReportOf(ParseGga(fields))
                  : fields.kind == NMEA_GNS ? ReportOf(ParseGns(fields))
                                            : ReportOf(ParseGll(fields)));
            break;
        case NMEA_ZDA:
            Apply(ReportOf(ParseZda(fields)));
            break;
        case NMEA_OTHER:
            break;
    }
}
