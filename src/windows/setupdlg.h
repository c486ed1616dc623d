#pragma once
// The Set Up dialog: the observer's position, the date and time of fixed-time
// mode, real or fixed time, the GPS receiver (on or off, port and speed), the
// clock set from the GPS and the Horizon view following the GPS course.
//
// The System Time, time-mode and GPS buttons, the two GPS combo boxes and
// the GPS menu act on the settings at once; the position, date and time
// fields only on OK, and only while the GPS is off. While the GPS thread
// runs, the dialog is its notify window.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

#include "catalogue/placefile.h"
#include "gps/gpsreceiver.h"
#include "gps/gpsthread.h"
#include "platform/messages.h"
#include "platform/qt/qtbridge.h"
#include "platform/serialport.h"
#include "settings/skysettings.h"
#include "windows/sidewindow.h"

class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QStringListModel;
class QProgressBar;
class QPushButton;

constexpr int IDC_LAT_DEGREES = 1000;
constexpr int IDC_LONG_DEGREES = 1001;
constexpr int IDC_LAT_LETTER = 1002;
constexpr int IDC_LONG_LETTER = 1003;
constexpr int IDC_LAT_MINUTES = 1004;
constexpr int IDC_LONG_MINUTES = 1005;
constexpr int IDC_SYSTEM_TIME = 1006;
constexpr int IDC_HOUR = 1007;
constexpr int IDC_MINUTE = 1008;
constexpr int IDC_DAY = 1009;
constexpr int IDC_MONTH = 1010;
constexpr int IDC_YEAR = 1011;
constexpr int IDC_GPS = 1012;
constexpr int IDC_BAUD = 1013;
constexpr int IDC_PORT = 1014;
constexpr int IDC_GPS_ACTIVITY = 1015;
constexpr int IDC_SETUP_CANCEL = 1016;
constexpr int IDC_TIME_MODE = 1017;
constexpr int IDC_GPS_STATUS = 1018;
constexpr int IDC_SETUP_OK = 1019;
constexpr int IDC_PLACE = 1020;  // a place's name, to look its position up
constexpr int ID_GPS_SYNC_CLOCK = 32855;
constexpr int ID_GPS_SLAVE_HEADING = 32856;

class CSetUpDlg;

// The port list: COM1 to COM9, gpsd, then each of the system's serial
// devices in name order, each followed by its stable names (the links of
// /dev/serial/by-id that lead to it).
QStringList PortChoices(const QStringList& devices, const std::vector<SerialAlias>& aliases);
// The system's serial devices ("/dev/ttyUSB0", "/dev/ttyACM0", ...).
QStringList SystemSerialDevices();

// The GPS as the Set Up dialogs see it: the settings, the receiver and its
// thread, and the window GPS notifications go to. The notifications reach
// the Set Up dialog that is open, on the user-interface thread; with none
// open, the thread's stop is reaped here. The main window owns one for as
// long as the thread may run, so a notification posted just as a dialog
// closes reaches no released window: it is dropped or handed to the next
// dialog.
class CGpsRelay : public QObject {
    Q_OBJECT

  public:
    CGpsRelay(CSkySettings& settings, CGpsReceiver& gps, CGpsThread& thread);
    WindowHandle Handle() { return &m_target; }
    // The dialog takes every notice from now on (in place of any other);
    // after Detach, or when it is gone, none does.
    void Attach(CSetUpDlg* pDialog);
    void Detach(const CSetUpDlg* pDialog);

    CSkySettings& Settings() { return m_settings; }
    CGpsReceiver& Gps() { return m_gps; }
    CGpsThread& Thread() { return m_thread; }

  signals:
    // The GPS thread's notices, for the Set Up dialog that is open.
    void opened();           // the port is open
    void failed();           // the port did not open, or gpsd went away
    void clockSet();         // the clock was set from the GPS
    void clockRefused();     // it was not (the receiver says why)
    void statusChanged();    // silent, simulating or receiving again
    void positionArrived();  // a position sentence arrived
    void stopped();          // the thread is ending

  protected:
    bool event(QEvent* pEvent) override;

  private:
    CSkySettings& m_settings;
    CGpsReceiver& m_gps;
    CGpsThread& m_thread;
    CWindowTarget m_target;
    QPointer<CSetUpDlg> m_pDialog;
};

class CSetUpDlg : public CSideWindow {
  public:
    CSetUpDlg(CGpsRelay& gps, int nClientWidth, int nClientHeight, QWidget* pParent);
    ~CSetUpDlg() override;

    void OnCommand(int nId) override;
    // A button or a combo box's closed list, by control id.
    void OnControl(int nId);
    // The GPS thread's notices, as the relay's signals bring them.
    void OnGpsOpened();
    void OnGpsFailed();
    void OnClockSet();
    void OnClockRefused();
    void ShowGpsStatus();
    void OnGpsPosition();
    void OnGpsStopped();
    // OK: applies the fields (unless the GPS runs) and closes; a refused
    // field leaves the dialog open.
    void accept() override;
    // CANCEL (and the title bar's close button): detaches from the GPS
    // thread and closes; the fields are not applied.
    void reject() override;

    QPushButton* Button(int nId) const;
    QProgressBar* Activity() const { return m_pActivity; }
    // What is said of the receiver (no data, simulating); empty while it
    // receives or no GPS runs.
    QLabel* Status() const { return m_pStatus; }
    // The place finder's list as it stands (none without the place table).
    QCompleter* PlaceCompleter() const { return m_pCompleter; }

  protected:
    void closeEvent(QCloseEvent* pEvent) override;
    // Enter in the place finder chooses a place; elsewhere it is OK.
    void keyPressEvent(QKeyEvent* pEvent) override;

  private:
    struct Fields {
        int day = 1;
        int month = 1;
        int year = 2000;
        int hour = 0;
        int minute = 0;
        int latDegrees = 0;
        double latMinutes = 0;
        QString latLetter;
        int longDegrees = 0;
        double longMinutes = 0;
        QString longLetter;
        QString baud;
        QString port;
    };
    void ReadSettings();
    // The date and time fields of a universal moment, to the minute.
    void DateTimeToFields(const UtcDateTime& utc);
    void FieldsToControls();
    bool ControlsToFields(Fields* pFields);
    void OnSystemTime();
    void OnGpsSwitch();
    // The place finder: the places whose names start with the text so far,
    // offered as it is typed; one chosen (or the first, on Enter) fills the
    // position's fields, which OK applies as when they are typed.
    void OfferPlaces(const QString& text);
    void UsePlace(const QString& title);
    void DetachFromGps();

    CGpsRelay& m_relay;
    CSkySettings& m_settings;
    CGpsReceiver& m_gps;
    CGpsThread& m_gpsThread;
    Fields m_fields;
    QProgressBar* m_pActivity = nullptr;
    QLabel* m_pStatus = nullptr;
    std::unique_ptr<CPlaceFile> m_pPlaces;  // none found: no finder
    std::vector<const Place*> m_offered;    // what the finder's list shows
    QStringListModel* m_pOffers = nullptr;
    QCompleter* m_pCompleter = nullptr;
};
