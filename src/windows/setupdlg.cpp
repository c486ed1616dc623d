/*
 * Lets the user enter the observer's place, the date and time, and the GPS port and speed, and
 * starts and stops the GPS thread. Values pass through m_fields: ReadSettings fills it,
 * FieldsToControls shows it, and accept reads the controls back through ControlsToFields before it
 * writes the settings. Messages from the GPS thread go to CGpsRelay, which receives them as Qt
 * events and emits signals to the one dialog attached, so the thread can go on running after the
 * dialog has closed. Some controls, such as the port list and the time mode button, change the
 * settings at once and do not wait for OK.
 */
#include "windows/setupdlg.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QStringListModel>
#include <cmath>
#include <cwchar>

#include "base/numeric.h"
#include "gps/gpsmessages.h"
#include "gps/gpsreceiver.h"
#include "gps/gpsthread.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/qt/dataexchange.h"
#include "platform/qt/qtbridge.h"
#include "platform/thread.h"
#include "platform/widetext.h"
#include "settings/skysettings.h"

namespace {

// The GPS speed from its text; a text that is not a number keeps the speed.
void SetSettingsBaud(CSkySettings& settings, const QString& text) {
    // The scan goes through a local that starts at the present speed, so a failed scan stores the
    // same value again. Trailing text is ignored: "9600 baud" gives 9600.
    int nBaud = settings.m_nBaud;
    std::swscanf(FromQString(text).c_str(), L"%d", &nBaud);
    settings.m_nBaud = nBaud;
}

// Zero counts as positive, so the equator shows N and the Greenwich meridian E.
QString Letter(double angle, char negative, char positive) {
    return QString(QLatin1Char(angle < 0 ? negative : positive));
}

// A port field: a name of up to four characters ("COM2", "gpsd") or a
// device's path under /dev/.
bool ExchangePort(QWidget* pField, QString* pPort) {
    // The length limit depends on what the field holds now, so the text is looked at before it is
    // exchanged. One character of SETTINGS_PORT_CHARS is left for the terminator.
    const QString text = FieldText(pField);
    if (IsDevicePortName(FromQString(text).c_str())) {
        return ExchangeText(pField, SETTINGS_PORT_CHARS - 1, pPort);
    }
    return ExchangeText(pField, 4, pPort);
}

}  // namespace

CGpsRelay::CGpsRelay(CSkySettings& settings, CGpsReceiver& gps, CGpsThread& thread)
    : m_settings(settings), m_gps(gps), m_thread(thread), m_target(this) {}

// Only one dialog listens at a time. The former one is cut off first, which also keeps a dialog
// attached twice from getting each signal twice.
void CGpsRelay::Attach(CSetUpDlg* pDialog) {
    if (m_pDialog != nullptr) {
        disconnect(this, nullptr, m_pDialog, nullptr);
    }
    m_pDialog = pDialog;
    connect(this, &CGpsRelay::opened, pDialog, &CSetUpDlg::OnGpsOpened);
    connect(this, &CGpsRelay::failed, pDialog, &CSetUpDlg::OnGpsFailed);
    connect(this, &CGpsRelay::clockSet, pDialog, &CSetUpDlg::OnClockSet);
    connect(this, &CGpsRelay::clockRefused, pDialog, &CSetUpDlg::OnClockRefused);
    connect(this, &CGpsRelay::statusChanged, pDialog, &CSetUpDlg::ShowGpsStatus);
    connect(this, &CGpsRelay::positionArrived, pDialog, &CSetUpDlg::OnGpsPosition);
    connect(this, &CGpsRelay::stopped, pDialog, &CSetUpDlg::OnGpsStopped);
}

// Does nothing unless pDialog is the one attached. It can therefore be called again from the
// destructor after DetachFromGps, and an old dialog's end does not cut off a newer one.
void CGpsRelay::Detach(const CSetUpDlg* pDialog) {
    if (m_pDialog == pDialog) {
        disconnect(this, nullptr, m_pDialog, nullptr);
        m_pDialog = nullptr;
    }
}

bool CGpsRelay::event(QEvent* pEvent) {
    CMessageEvent::SeePostedEvents();
    // Ordinary Qt events go on to QObject; only the GPS messages are handled below.
    if (pEvent->type() != MessageEventType()) {
        return QObject::event(pEvent);
    }
    const unsigned code = static_cast<CMessageEvent*>(pEvent)->Msg().code;
    // With no dialog open, only the thread's end matters: the thread must still be joined and
    // m_bGps cleared, as OnGpsStopped does when a dialog is there. The other messages are dropped.
    if (m_pDialog == nullptr) {
        if (code == GPS_STOPPED) {
            m_thread.Stop();  // the thread is ending: join and release it
            m_settings.m_bGps = 0;
        }
        return true;
    }
    switch (code) {
        case GPS_OPENED:
            emit opened();
            break;
        // A port that never opened and a receiver lost later are reported the same way;
        // OnGpsFailed asks the receiver for the reason.
        case GPS_OPEN_FAILED:
        case GPS_LOST:
            emit failed();
            break;
        case GPS_CLOCK_SET:
            emit clockSet();
            break;
        case GPS_CLOCK_REFUSED:
            emit clockRefused();
            break;
        case GPS_STATUS:
            emit statusChanged();
            break;
        case GPS_RMC:
            emit positionArrived();
            break;
        case GPS_STOPPED:
            emit stopped();
            break;
        default:
            break;
    }
    return true;
}

// Builds the menu, then the controls, then fills them. Controls must exist before their text is
// set, and the relay is attached only once the status label, activity bar and buttons its slots
// use are there.
CSetUpDlg::CSetUpDlg(CGpsRelay& gps, int nClientWidth, int nClientHeight, QWidget* pParent)
    : CSideWindow(nClientWidth, nClientHeight, QStringLiteral("Set Up"), pParent),
      m_relay(gps),
      m_settings(gps.Settings()),
      m_gps(gps.Gps()),
      m_gpsThread(gps.Thread()) {
    // The menu bar and its GPS menu.
    QMenu* pGps = CreateMenuBar(QStringLiteral("GPS"));
    if (pGps == nullptr) {
        ShowMessageBox(L"Error Creating Menu Bar", nullptr, MB_OK | MB_ICONEXCLAMATION);
    } else {
        // Checked while a request to set the clock waits for a good sentence.
        AddItem(pGps, QStringLiteral("Sync System Time"), ID_GPS_SYNC_CLOCK, true);
        // A pending request counts only while a thread is running to carry it out.
        CheckItem(ID_GPS_SYNC_CLOCK, m_gpsThread.IsStarted() && m_gps.ClockSyncPending() != 0);
        AddItem(pGps, QStringLiteral("Slave Heading"), ID_GPS_SLAVE_HEADING, true);
        CheckItem(ID_GPS_SLAVE_HEADING, m_settings.m_bSlaveHeading == 1);
    }

    // The positions below are in dialog units; du turns them into pixels for this window.
    const DialogUnits du = UnitsOf(*this, 120, 150);
    auto label = [&](const char* text, int x, int y) {
        AddLabel(QString::fromLatin1(text), du.Rect(x, y, 0, 0).topLeft());
    };
    auto edit = [&](int nId, int x, int y, int w) {
        QLineEdit* pEdit = AddEdit(nId, du.Rect(x, y, w, 12));
        QPalette palette = pEdit->palette();
        palette.setColor(QPalette::Base, QColor(24, 0, 0));
        palette.setColor(QPalette::Text, SIDE_TEXT_COLOUR);
        pEdit->setPalette(palette);
    };
    auto combo = [&](int nId, int x, int y, int w, const QStringList& items) {
        auto* pCombo = new QComboBox(this);
        AddControl(nId, pCombo);
        pCombo->setEditable(true);
        // Text typed into the field is used as it stands and does not become a new entry of the
        // list.
        pCombo->setInsertPolicy(QComboBox::NoInsert);
        pCombo->addItems(items);
        pCombo->setGeometry(du.Rect(x, y, w, 12));
        // Picking a port or speed takes effect at once through OnControl. The N/S and E/W lists
        // have no such connection and are read when OK is pressed. The activated signal answers
        // the user's choice, so filling the fields from code does not set it off.
        if (nId == IDC_PORT || nId == IDC_BAUD) {
            connect(pCombo, &QComboBox::activated, this, [this, nId] { OnControl(nId); });
        }
    };
    auto button = [&](int nId, const char* text, int x, int y, int w, int h) {
        AddButton(nId, QString::fromLatin1(text), du.Rect(x, y, w, h));
    };
    // The place finder stands where the heading does, when the place table is there.
    m_pPlaces = std::make_unique<CPlaceFile>(InstallFolder() + "/Data/Places.sky");
    // In this branch no IDC_PLACE control is made, which is why keyPressEvent tests for null.
    if (m_pPlaces->Places().empty()) {
        label("Local Position", 44, 9);
    } else {
        edit(IDC_PLACE, 7, 6, 112);
        auto* pPlace = qobject_cast<QLineEdit*>(Control(IDC_PLACE));
        pPlace->setPlaceholderText(QStringLiteral("Find a place"));
        QPalette palette = pPlace->palette();
        palette.setColor(QPalette::PlaceholderText, SIDE_TEXT_COLOUR.darker(150));
        pPlace->setPalette(palette);
        pPlace->setClearButtonEnabled(true);
        m_pOffers = new QStringListModel(this);
        m_pCompleter = new QCompleter(m_pOffers, this);
        // The list is the finder's own choice: shown as it is, never filtered again.
        m_pCompleter->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        m_pCompleter->setCaseSensitivity(Qt::CaseInsensitive);
        pPlace->setCompleter(m_pCompleter);
        // The list in the window's colours (red on black), as wide as its
        // longest title.
        QAbstractItemView* pList = m_pCompleter->popup();
        QPalette listPalette = palette;
        listPalette.setColor(QPalette::Base, QColor(24, 0, 0));
        listPalette.setColor(QPalette::Text, SIDE_TEXT_COLOUR);
        listPalette.setColor(QPalette::Highlight, QColor(96, 0, 0));
        listPalette.setColor(QPalette::HighlightedText, SIDE_TEXT_COLOUR);
        pList->setPalette(listPalette);
        // The 14 units are twice the field's left margin of 7, so the list starts at the field and
        // can reach the same margin on the right.
        pList->setMinimumWidth(ClientWidth() - du.Rect(14, 0, 0, 0).left());
        // The textEdited signal comes from typing and not from setText, so the title written by
        // UsePlace does not start a new search.
        connect(pPlace, &QLineEdit::textEdited, this, &CSetUpDlg::OfferPlaces);
        connect(m_pCompleter, qOverload<const QString&>(&QCompleter::activated), this,
                &CSetUpDlg::UsePlace);
        // Return takes the first match. The search is run again so that m_offered belongs to the
        // text now in the field; with no match nothing changes.
        connect(pPlace, &QLineEdit::returnPressed, this, [this, pPlace] {
            OfferPlaces(pPlace->text());
            if (!m_offered.empty()) {
                UsePlace(QString::fromStdString(m_offered.front()->Title()));
            }
        });
    }
    label("Lat", 7, 24);
    label("Long", 7, 39);
    edit(IDC_LAT_DEGREES, 28, 22, 25);
    edit(IDC_LAT_MINUTES, 55, 22, 33);
    combo(IDC_LAT_LETTER, 93, 22, 26, {QStringLiteral("N"), QStringLiteral("S")});
    edit(IDC_LONG_DEGREES, 28, 38, 25);
    edit(IDC_LONG_MINUTES, 55, 38, 33);
    combo(IDC_LONG_LETTER, 93, 38, 26, {QStringLiteral("E"), QStringLiteral("W")});
    button(IDC_SYSTEM_TIME, "System Time", 7, 55, 52, 12);
    edit(IDC_DAY, 62, 55, 18);
    edit(IDC_MONTH, 82, 55, 17);
    edit(IDC_YEAR, 101, 55, 24);
    button(IDC_TIME_MODE, "Real Time", 7, 71, 52, 12);
    edit(IDC_HOUR, 62, 71, 18);
    edit(IDC_MINUTE, 82, 71, 17);
    button(IDC_GPS, "GPS off", 7, 87, 52, 12);
    combo(IDC_BAUD, 78, 87, 39,
          {QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("38400"),
           QStringLiteral("54000"), QStringLiteral("57600"), QStringLiteral("115200")});
    combo(IDC_PORT, 78, 103, 39, PortChoices(SystemSerialDevices(), SerialAliases()));
    // The list as wide as its longest device name, however narrow the field.
    auto* pPorts = qobject_cast<QComboBox*>(Control(IDC_PORT));
    pPorts->view()->setMinimumWidth(pPorts->view()->sizeHintForColumn(0) + 8);
    pPorts->view()->setTextElideMode(Qt::ElideMiddle);
    m_pActivity = new QProgressBar(this);
    AddControl(IDC_GPS_ACTIVITY, m_pActivity);
    m_pActivity->setGeometry(du.Rect(7, 103, 65, 12));
    m_pActivity->setTextVisible(false);
    m_pActivity->setRange(0, 100);  // the control's default range, in steps of 10
    m_pActivity->setValue(0);
    // What the receiver's stream says beyond its activity: silence, a
    // simulator. Across the window, in two lines where it is narrow.
    m_pStatus = new QLabel(this);
    AddControl(IDC_GPS_STATUS, m_pStatus);
    m_pStatus->setWordWrap(true);
    const QRect statusRow = du.Rect(7, 117, 0, 17);
    m_pStatus->setGeometry(statusRow.left(), statusRow.top(), ClientWidth() - 2 * statusRow.left(),
                           statusRow.height());
    m_pStatus->hide();
    button(IDC_SETUP_OK, "OK", 15, 135, 50, 14);
    button(IDC_SETUP_CANCEL, "CANCEL", 75, 135, 50, 14);

    // The fields and button labels from the settings.
    ReadSettings();
    Button(IDC_TIME_MODE)
        ->setText(m_settings.m_bRealTime == 1 ? QStringLiteral("Real Time")
                                              : QStringLiteral("Fixed Time"));
    Button(IDC_GPS)->setText(m_settings.m_bGps == 1 ? QStringLiteral("GPS on")
                                                    : QStringLiteral("GPS off"));
    // A running GPS thread reports here from now on.
    m_relay.Attach(this);
    if (m_gpsThread.IsStarted()) {
        m_gpsThread.Post(GPS_SET_WINDOW, WindowToParam(m_relay.Handle()));
        // The statusChanged signal tells only of messages still to come, so a status already
        // standing is fetched here.
        ShowGpsStatus();
    }
    // 7.
    FieldsToControls();
}

// Lists COM1 to COM9, then the gpsd name, then the devices in sorted order, each followed by its
// aliases. With /dev/ttyUSB0 and /dev/ttyACM0 given, ttyACM0 and its links come before ttyUSB0 and
// its links. An alias whose device is not in the list is left out, and with no devices ten entries
// remain.
QStringList PortChoices(const QStringList& devices, const std::vector<SerialAlias>& aliases) {
    QStringList ports;
    for (int n = 1; n <= 9; ++n) {
        ports << QStringLiteral("COM%1").arg(n);
    }
    ports << ToQString(GPSD_PORT_NAME);  // the receiver the gpsd daemon owns
    QStringList sorted = devices;
    sorted.sort();
    for (const QString& device : sorted) {
        ports << device;
        // Then its stable names, which survive plugging it in elsewhere.
        for (const SerialAlias& alias : aliases) {
            if (QString::fromStdString(alias.device) == device) {
                ports << QString::fromStdString(alias.link);
            }
        }
    }
    return ports;
}

QStringList SystemSerialDevices() {
    QStringList devices;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        // The system location is the full path, such as /dev/ttyUSB0 on Linux, where portName
        // would give only the last part. PortChoices compares it with the alias's device, so both
        // must have the same form.
        devices << port.systemLocation();
    }
    return devices;
}

// Covers a dialog destroyed without passing through accept or reject; after either of them this
// call has no effect.
CSetUpDlg::~CSetUpDlg() {
    m_relay.Detach(this);
}

QPushButton* CSetUpDlg::Button(int nId) const {
    return qobject_cast<QPushButton*>(Control(nId));
}

// Date and time are shown in UTC, whatever clock other windows use. The sign of an angle is
// carried by the letter, since the degree fields accept no negative number.
void CSetUpDlg::ReadSettings() {
    DateTimeToFields(UtcOf(m_settings.Moment()));
    const auto split = [](double radians, int* pDegrees, double* pMinutes) {
        const DegreesMinutes dm = SplitDegreesMinutes(radians);
        *pDegrees = dm.degrees;
        *pMinutes = dm.minutes;
    };
    const double latitude = m_settings.m_dLatitude;
    const double longitude = m_settings.m_dLongitude;
    split(latitude, &m_fields.latDegrees, &m_fields.latMinutes);
    split(longitude, &m_fields.longDegrees, &m_fields.longMinutes);
    m_fields.latLetter = Letter(latitude, 'S', 'N');
    m_fields.longLetter = Letter(longitude, 'W', 'E');
    m_fields.baud = QString::number(m_settings.m_nBaud.load());
    m_fields.port = ToQString(m_settings.m_port.Value().data());
}

void CSetUpDlg::DateTimeToFields(const UtcDateTime& utc) {
    m_fields.day = utc.day;
    m_fields.month = utc.month;
    m_fields.year = utc.year;
    m_fields.hour = utc.hour;
    m_fields.minute = utc.minute;
}

// Replaces the text of every field, whatever the controls held, so m_fields must be filled first.
void CSetUpDlg::FieldsToControls() {
    const auto number = [](double value) {
        // Minutes as a text a user reads back: up to six significant digits.
        return QString::number(value, 'g', 6);
    };
    SetFieldText(Control(IDC_DAY), QString::number(m_fields.day));
    SetFieldText(Control(IDC_MONTH), QString::number(m_fields.month));
    SetFieldText(Control(IDC_YEAR), QString::number(m_fields.year));
    SetFieldText(Control(IDC_HOUR), QString::number(m_fields.hour));
    // The minutes with a clock's two digits: 21 00, not 21 0.
    SetFieldText(Control(IDC_MINUTE),
                 QStringLiteral("%1").arg(m_fields.minute, 2, 10, QLatin1Char('0')));
    SetFieldText(Control(IDC_LAT_DEGREES), QString::number(m_fields.latDegrees));
    SetFieldText(Control(IDC_LAT_MINUTES), number(m_fields.latMinutes));
    SetFieldText(Control(IDC_LAT_LETTER), m_fields.latLetter);
    SetFieldText(Control(IDC_LONG_DEGREES), QString::number(m_fields.longDegrees));
    SetFieldText(Control(IDC_LONG_MINUTES), number(m_fields.longMinutes));
    SetFieldText(Control(IDC_LONG_LETTER), m_fields.longLetter);
    SetFieldText(Control(IDC_BAUD), m_fields.baud);
    SetFieldText(Control(IDC_PORT), m_fields.port);
}

// Reads the controls one after another and stops at the first one refused, leaving the later
// members as they were. The caller should therefore pass a copy, as accept does. The order matters
// too: the degrees must be read before the minutes, whose upper limit depends on them. With 89
// degrees of latitude up to 60 minutes pass, with 90 only 0. The speed is taken as plain text and
// cannot be refused here.
bool CSetUpDlg::ControlsToFields(Fields* pFields) {
    Fields& f = *pFields;
    return ExchangeInt(Control(IDC_DAY), 0, 31, &f.day) &&
           ExchangeInt(Control(IDC_MONTH), 1, 12, &f.month) &&
           ExchangeInt(Control(IDC_YEAR), 1900, 2100, &f.year) &&
           ExchangeInt(Control(IDC_HOUR), 0, 24, &f.hour) &&
           ExchangeInt(Control(IDC_MINUTE), 0, 59, &f.minute) &&
           // No place lies beyond a pole or past 180 degrees of longitude:
           // there the minutes must be 0.
           ExchangeInt(Control(IDC_LAT_DEGREES), 0, 90, &f.latDegrees) &&
           ExchangeDouble(Control(IDC_LAT_MINUTES), 0.0, f.latDegrees == 90 ? 0.0 : 60.0,
                          &f.latMinutes) &&
           ExchangeText(Control(IDC_LAT_LETTER), 1, &f.latLetter) &&
           ExchangeInt(Control(IDC_LONG_DEGREES), 0, 180, &f.longDegrees) &&
           ExchangeDouble(Control(IDC_LONG_MINUTES), 0.0, f.longDegrees == 180 ? 0.0 : 60.0,
                          &f.longMinutes) &&
           ExchangeText(Control(IDC_LONG_LETTER), 1, &f.longLetter) &&
           (f.baud = FieldText(Control(IDC_BAUD)), ExchangePort(Control(IDC_PORT), &f.port));
}

// Receives the ids of buttons and of the port and speed lists, either from the lists' own signal
// or through OnCommand.
void CSetUpDlg::OnControl(int nId) {
    switch (nId) {
        case IDC_SYSTEM_TIME:
            OnSystemTime();
            break;
        case IDC_TIME_MODE:
            // Any stored value other than 1 counts as fixed time, so the first press then leads to
            // real time.
            if (m_settings.m_bRealTime != 1) {
                m_settings.m_bRealTime = 1;
                m_settings.m_travel.Stop();  // real time is the clock's own
                Button(nId)->setText(QStringLiteral("Real Time"));
            } else {
                m_settings.m_bRealTime = 0;
                Button(nId)->setText(QStringLiteral("Fixed Time"));
            }
            break;
        case IDC_GPS:
            OnGpsSwitch();
            break;
        case IDC_PORT:
            // The text is cut to fit the setting with its terminator. It is stored without waiting
            // for OK, and Cancel does not bring the former port back.
            m_settings.m_port.Set(
                FromQString(FieldText(Control(nId)).left(SETTINGS_PORT_CHARS - 1)).c_str());
            break;
        case IDC_BAUD:
            SetSettingsBaud(m_settings, FieldText(Control(nId)));
            break;
        case IDC_SETUP_OK:
            accept();
            break;
        case IDC_SETUP_CANCEL:
            reject();
            break;
        default:
            break;
    }
}

// Sets the settings straight away, not at OK, and then shows the same moment in the fields. The
// seconds are not passed on.
void CSetUpDlg::OnSystemTime() {
    const UtcDateTime now = PlatformClock().Now();
    m_settings.SetDateTimeToTheMinute(now.day, now.month, now.year, now.hour, now.minute);
    DateTimeToFields(now);
    FieldsToControls();
    repaint();
}

// One button for both directions. Stopping only posts a request: the thread answers with
// GPS_STOPPED, the relay emits stopped, and OnGpsStopped joins the thread and changes the label.
// Until then IsStarted still decides which way the button works.
void CSetUpDlg::OnGpsSwitch() {
    if (m_gpsThread.IsStarted()) {
        m_gpsThread.Post(GPS_STOP);  // the label follows GPS_STOPPED
        return;
    }
    // A failed start returns before m_bGps is set. After a successful one the label still waits
    // for GPS_OPENED, since a running thread does not yet mean an open port.
    if (!m_gpsThread.Start(m_relay.Handle())) {
        ShowMessageBox(L"Error creating GPS thread.", nullptr, MB_OK | MB_ICONSTOP);
        return;
    }
    // Real time follows once the receiver is open: a port that fails
    // leaves the time mode as it was.
    m_settings.m_bGps = 1;
}

void CSetUpDlg::OnCommand(int nId) {
    if (nId == ID_GPS_SYNC_CLOCK) {
        if (m_gpsThread.IsStarted()) {
            m_gpsThread.Post(GPS_SYNC_CLOCK);
            // The mark stays until OnClockSet, OnClockRefused or OnGpsStopped clears it.
            CheckItem(ID_GPS_SYNC_CLOCK, true);  // waiting for a complete date and time
        } else {
            // A checkable menu item flips its own mark when clicked, so the mark has to be taken
            // off again when no request was made.
            CheckItem(ID_GPS_SYNC_CLOCK, false);
            ShowMessageBox(L"Synchronizing the system clock requires the GPS to be active.",
                           nullptr, MB_OK | MB_ICONEXCLAMATION);
        }
    } else if (nId == ID_GPS_SLAVE_HEADING) {
        FlipSwitch(m_settings.m_bSlaveHeading, nId);
    } else {
        // Ids that are not menu commands belong to controls.
        OnControl(nId);
    }
}

// Switches to real time as the time mode button does, but whatever the mode was before.
void CSetUpDlg::OnGpsOpened() {
    Button(IDC_GPS)->setText(QStringLiteral("GPS on"));
    // The receiver's clock is the time from now on.
    m_settings.m_bRealTime = 1;
    m_settings.m_travel.Stop();
    Button(IDC_TIME_MODE)->setText(QStringLiteral("Real Time"));
}

// Only reports the failure. The button's label and m_bGps are put back in OnGpsStopped.
void CSetUpDlg::OnGpsFailed() {
    // The receiver's own reason where it has one (gpsd), else the plain one.
    wchar_t text[160];
    // The first character is tested straight after the call, so GetFailureText has to leave a
    // terminated text even when it has no reason to give.
    m_gps.GetFailureText(text, 160);
    ShowMessageBox(text[0] != L'\0' ? text : L"Unable to open GPS.", nullptr,
                   MB_OK | MB_ICONEXCLAMATION);
}

void CSetUpDlg::OnClockSet() {
    CheckItem(ID_GPS_SYNC_CLOCK, false);
}

void CSetUpDlg::OnClockRefused() {
    CheckItem(ID_GPS_SYNC_CLOCK, false);
    // The receiver's date when it was the fault, else the system's refusal.
    wchar_t text[160];
    m_gps.GetClockRefusalText(text, 160);
    ShowMessageBox(text[0] != L'\0' ? text : L"The system clock could not be set from the GPS.",
                   nullptr, MB_OK | MB_ICONEXCLAMATION);
}

// Each position moves the bar by one step, which shows that data is coming in and not how much.
// From 90 it goes to 100; the next step would be 110, past the maximum, so it returns to 0.
void CSetUpDlg::OnGpsPosition() {
    // Steps of ten, starting again from empty past the end.
    const int nNext = m_pActivity->value() + 10;
    m_pActivity->setValue(nNext > m_pActivity->maximum() ? 0 : nNext);
}

// Last step of a stop, and also of a thread that ended by itself. Joining here does not hold up
// the window for long, because the thread reports GPS_STOPPED when it is about to end.
void CSetUpDlg::OnGpsStopped() {
    m_pStatus->hide();  // nothing is said of a receiver no thread reads
    Button(IDC_GPS)->setText(QStringLiteral("GPS off"));
    CheckItem(ID_GPS_SYNC_CLOCK, false);  // a request ends with its thread
    m_gpsThread.Stop();                   // the thread is ending: join and release it
    m_settings.m_bGps = 0;
}

void CSetUpDlg::ShowGpsStatus() {
    wchar_t text[96];
    m_gps.GetStatusText(text, 96);
    m_pStatus->setText(ToQString(text));
    // An empty status hides the label, so the line appears only when there is something to say.
    m_pStatus->setVisible(text[0] != L'\0');
}

// Leaves the thread running and only takes the dialog out of its path. The thread is first told to
// use no window; messages already on their way still reach the relay, which then finds no dialog
// and acts on GPS_STOPPED alone.
void CSetUpDlg::DetachFromGps() {
    if (m_gpsThread.IsStarted()) {
        m_gpsThread.Post(GPS_SET_WINDOW, WindowToParam(nullptr));
    }
    m_relay.Detach(this);
}

void CSetUpDlg::keyPressEvent(QKeyEvent* pEvent) {
    const bool bEnter = pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter;
    // QLineEdit lets the Return key go on to its parent after emitting returnPressed, and a
    // QDialog answers it by pressing its default button. Stopping it here keeps the choice of a
    // place from also closing the window.
    if (bEnter && Control(IDC_PLACE) != nullptr && focusWidget() == Control(IDC_PLACE)) {
        pEvent->accept();  // the field's own returnPressed has chosen
        return;
    }
    CSideWindow::keyPressEvent(pEvent);
}

// Keeps the matches in m_offered beside the titles shown, because the completer hands back only a
// title and UsePlace has to find the place it belongs to.
void CSetUpDlg::OfferPlaces(const QString& text) {
    m_offered = m_pPlaces->Find(text.toStdString(), 12);
    QStringList titles;
    for (const Place* pPlace : m_offered) {
        titles << QString::fromStdString(pPlace->Title());
    }
    m_pOffers->setStringList(titles);
    // With no match the popup is not asked to open.
    if (!titles.isEmpty()) {
        m_pCompleter->complete();
    }
}

// Looks the title up among the places last offered; of two with the same title the first is taken,
// and an unknown title changes nothing. Only the controls are filled, so the settings keep the old
// position until OK.
void CSetUpDlg::UsePlace(const QString& title) {
    for (const Place* pPlace : m_offered) {
        if (QString::fromStdString(pPlace->Title()) != title) {
            continue;
        }
        // Degrees and minutes as the fields take them, to the second of arc.
        auto fill = [this](double value, int nDegreesId, int nMinutesId, int nLetterId,
                           const char* letters) {
            // For example -33.8688 gives 33 degrees, 0.8688 * 60 = 52.128 minutes and the second
            // letter, S.
            const double magnitude = std::fabs(value);
            int degrees = static_cast<int>(magnitude);
            double minutes = std::round((magnitude - degrees) * 60 * 10000) / 10000;
            // Rounding can reach a full degree: 51.9999999 leaves 59.999994 minutes, which rounds
            // to 60. The carry makes it 52 degrees 0 minutes instead of 51 degrees 60.
            if (minutes >= 60) {
                ++degrees;
                minutes = 0;
            }
            SetFieldText(Control(nDegreesId), QString::number(degrees));
            // Seven significant digits hold two before the point and the four decimals kept above,
            // so nothing more is lost.
            SetFieldText(Control(nMinutesId), QString::number(minutes, 'g', 7));
            SetFieldText(Control(nLetterId), QString(QChar(letters[value < 0 ? 1 : 0])));
        };
        // The letter for positive angles comes first, and zero takes it too.
        fill(pPlace->latitude, IDC_LAT_DEGREES, IDC_LAT_MINUTES, IDC_LAT_LETTER, "NS");
        fill(pPlace->longitude, IDC_LONG_DEGREES, IDC_LONG_MINUTES, IDC_LONG_LETTER, "EW");
        SetFieldText(Control(IDC_PLACE), title);
        return;
    }
}

void CSetUpDlg::accept() {
    // Checked in a copy, so that a refused field leaves m_fields as it was even though earlier
    // fields have been read.
    Fields fields = m_fields;
    if (!ControlsToFields(&fields)) {
        return;  // nothing applied; the refused field has the focus
    }
    // While the GPS runs it supplies position, date and time: the fields
    // are only checked.
    if (!m_gpsThread.IsStarted()) {
        m_fields = fields;
        m_settings.SetDateTimeToTheMinute(fields.day, fields.month, fields.year, fields.hour,
                                          fields.minute);
        // "s" is south and "w" west, as the position readers take them.
        const auto letter = [](const QString& text) {
            // An empty QString has no first character to read, so the test comes first and passes
            // on a null character.
            return text.isEmpty() ? L'\0' : static_cast<wchar_t>(text.at(0).toUpper().unicode());
        };
        m_settings.SetLatitude(fields.latDegrees, fields.latMinutes, letter(fields.latLetter));
        m_settings.SetLongitude(fields.longDegrees, fields.longMinutes, letter(fields.longLetter));
        SetSettingsBaud(m_settings, fields.baud);
        m_settings.m_port.Set(FromQString(fields.port).c_str());
    }
    // Done on both ways through this method, GPS running or not, and before the dialog closes, so
    // that no further GPS signal reaches it.
    DetachFromGps();
    QDialog::accept();
}

void CSetUpDlg::closeEvent(QCloseEvent* pEvent) {
    // The title bar's close button is Cancel here: the fields typed are
    // applied only by OK.
    pEvent->ignore();
    // The event is ignored so that Qt does not close the window by itself; reject does so after
    // detaching from the GPS.
    reject();
}

// Drops only what was typed or chosen for OK to apply. System Time, the time mode, the GPS switch,
// Slave Heading and a port or speed picked from its list have already changed the settings and
// stay changed.
void CSetUpDlg::reject() {
    DetachFromGps();
    QDialog::reject();
}
