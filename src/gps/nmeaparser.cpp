#include "gps/gpsreceiver.h"

GpsReport ReportOf(const RmcSentence& rmc) {
    GpsReport report;
    report.bFixKnown = true;
    report.bFix = rmc.bActive;
    report.bSimulated = rmc.bSimulated;
    report.time = rmc.time;
    report.date = rmc.date;
    report.position = rmc.position;
    report.course = rmc.course;
    return report;
}

GpsReport ReportOf(const GgaSentence& gga) {
    GpsReport report;
    report.bFixKnown = gga.quality.has_value();
    report.bFix = gga.quality && IsFixQuality(*gga.quality);
    report.bSimulated = gga.quality == 8;
    report.time = gga.time;
    report.position = gga.position;
    return report;
}

GpsReport ReportOf(const GnsSentence& gns) {
    GpsReport report;
    report.bFixKnown = true;
    report.bFix = gns.bFix;
    report.bSimulated = gns.bSimulated;
    report.time = gns.time;
    report.position = gns.position;
    return report;
}

GpsReport ReportOf(const ZdaSentence& zda) {
    GpsReport report;
    report.bTimeSource = true;
    report.time = zda.time;
    report.date = zda.date;
    return report;
}

GpsReport ReportOf(const GllSentence& gll) {
    GpsReport report;
    report.bFixKnown = true;
    report.bFix = gll.bActive;
    report.bSimulated = gll.bSimulated;
    report.time = gll.time;
    report.position = gll.position;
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
