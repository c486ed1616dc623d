/*
 * Shows the named objects of the catalogue as a list with marks and coordinates, above a strip
 * with a slider for the magnitude limit. Rows are made in the order of the table's GetFirstObject
 * and GetNextObject walk, and refreshing and tapping rely on row number and table position
 * agreeing. Marks and the two display switches change the table at once. The slider changes only
 * this window's copy of the threshold until accept hands it to the sky buffers.
 */
#include "windows/starsdlg.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QSlider>
#include <QTreeWidget>

#include "catalogue/catalogues.h"
#include "catalogue/namedobjectfile.h"
#include "platform/messagebox.h"
#include "platform/qt/qtbridge.h"
#include "platform/widetext.h"
#include "projection/skyprojection.h"
#include "windows/objectformats.h"

namespace {

constexpr int IDB_TOOLBAR = 142;
// The bottom pixels of the client area, taken from the list's height and shared by the slider and
// the two painted texts.
constexpr int STRIP_HEIGHT = 20;

// Sets a row's name and coordinate columns from one record of the walk.
void SetCoordinates(QTreeWidgetItem* pRow, double ra, double dec) {
    // Only columns 1 and 2 are written here; FillList sets the name in column 0. The 24 passed
    // below is the length of both arrays and must change with them.
    wchar_t raText[24];
    wchar_t decText[24];
    FormatEquatorial(ra, dec, raText, decText, 24);
    pRow->setText(1, ToQString(raText));
    pRow->setText(2, ToQString(decText));
}

}  // namespace

// Falls by 0.04 for each threshold step, so a higher threshold means a brighter limit: 0 gives
// 8.74, 255 gives -1.46.
double LimitingMagnitude(int nThreshold) {
    return (255 - nThreshold) * 0.04 - 1.46;
}

CStarsDlg::CStarsDlg(Catalogues& tables, CSkyBuffers& buffers, int nClientWidth, int nClientHeight,
                     QWidget* pParent)
    : CMarkListWindow(nClientWidth, nClientHeight, QStringLiteral("Stars"), pParent),
      m_tables(tables),
      m_buffers(buffers) {
    QMenu* pView = CreateMenuBar(QStringLiteral("View"));
    if (pView == nullptr ||
        !AddImageButtons(IDB_TOOLBAR, {{ID_STARS_ALL, "All"}, {ID_STARS_NONE, "None"}})) {
        // A failure is only reported; the window is still built, with its list and slider.
        ShowMessageBox(L"Error Creating Menu Bar", nullptr, MB_OK | MB_ICONEXCLAMATION);
    }
    if (pView != nullptr) {
        AddItem(pView, QStringLiteral("Name"), ID_STARS_NAME, true);
        AddItem(pView, QStringLiteral("Mark"), ID_STARS_MARK, true);
    }
    const int w = nClientWidth;
    const int h = nClientHeight;
    // In a client 240 wide the columns take 105, 60 and 60 pixels, which leaves 15 over.
    CreateList(IDC_STARS_LIST, QRect(0, 0, w, h - STRIP_HEIGHT),
               {{"Name", w - 135}, {"RA", 60}, {"Dec", 60}});

    m_pSlider = new QSlider(Qt::Horizontal, this);
    m_pSlider->setObjectName(QStringLiteral("slider%1").arg(IDC_STARS_SLIDER));
    // The 26 pixels left free at each end hold "Mag" and the magnitude that paintEvent draws.
    m_pSlider->setGeometry(26, h - STRIP_HEIGHT, w - 52, STRIP_HEIGHT);
    // The range comes before the value, because a slider clamps to its range and Qt's default ends
    // at 99.
    m_pSlider->setRange(0, 255);
    m_nThreshold = m_buffers.equatorial.m_nThreshold;
    // Set before the handler is connected, so m_nThreshold is filled directly from the buffers
    // above.
    m_pSlider->setValue(m_nThreshold);
    m_pSlider->raise();
    connect(m_pSlider, &QSlider::valueChanged, this, [this](int nValue) {
        m_nThreshold = nValue;
        update();  // the magnitude text follows the slider
    });

    FillList();
    if (m_tables.namedObjects != nullptr) {
        CheckItem(ID_STARS_MARK, m_tables.namedObjects->m_bShowObjectMarks == 1);
        CheckItem(ID_STARS_NAME, m_tables.namedObjects->m_bShowObjectNames == 1);
    }
}

// Rebuilds every row from the table. The list must stay unsorted, because OnTap passes the row
// number to the table as the object's index.
void CStarsDlg::FillList() {
    List()->clear();
    std::int32_t shown = 0;
    char name[NAMED_OBJECT_NAME_BYTES] = {};
    double ra = 0;
    double dec = 0;
    // A missing table and one without a first object end alike: a message and an empty list.
    bool bMore = m_tables.namedObjects != nullptr &&
                 m_tables.namedObjects->GetFirstObject(&shown, name, &ra, &dec);
    if (!bMore) {
        ShowMessageBox(L"No Star Data.", nullptr, MB_OK | MB_ICONSTOP);
        return;
    }
    while (bMore) {
        auto* pRow = new QTreeWidgetItem(List());
        SetMark(pRow, shown == 1);
        pRow->setText(0, ToQString(CatalogueText(name, NAMED_OBJECT_NAME_BYTES).c_str()));
        SetCoordinates(pRow, ra, dec);
        bMore = m_tables.namedObjects->GetNextObject(&shown, name, &ra, &dec);
    }
}

// Walks the table again but keeps the existing rows, so the selection and scroll position survive.
// Names are not rewritten, and the walk stops at the shorter of table and list.
void CStarsDlg::RefreshList() {
    if (m_tables.namedObjects == nullptr) {
        return;
    }
    std::int32_t shown = 0;
    char name[NAMED_OBJECT_NAME_BYTES] = {};
    double ra = 0;
    double dec = 0;
    int nRow = 0;
    for (bool bMore = m_tables.namedObjects->GetFirstObject(&shown, name, &ra, &dec);
         bMore && nRow < List()->topLevelItemCount();
         bMore = m_tables.namedObjects->GetNextObject(&shown, name, &ra, &dec), ++nRow) {
        QTreeWidgetItem* pRow = List()->topLevelItem(nRow);
        SetMark(pRow, shown == 1);
        SetCoordinates(pRow, ra, dec);
    }
    List()->viewport()->update();
}

// A row number outside the list, such as -1, yields a null item and changes nothing. Otherwise the
// table toggles first and its answer becomes the mark, so the two stay in step.
void CStarsDlg::OnTap(int nRow) {
    QTreeWidgetItem* pRow = List()->topLevelItem(nRow);
    if (m_tables.namedObjects != nullptr && pRow != nullptr) {
        SetMark(pRow, m_tables.namedObjects->ToggleObject(nRow));
    }
}

void CStarsDlg::OnCommand(int nId) {
    if (m_tables.namedObjects == nullptr) {
        return;
    }
    CNamedObjectFile& table = *m_tables.namedObjects;
    switch (nId) {
        case ID_STARS_ALL:
        case ID_STARS_NONE:
            table.SetAllObjects(nId == ID_STARS_ALL ? 1 : 0);
            RefreshList();
            return;
        case ID_STARS_NAME:
        case ID_STARS_MARK:
            // Both switches have the same type, so the conditional yields the member itself and
            // FlipSwitch can change it through its reference.
            FlipSwitch(nId == ID_STARS_NAME ? table.m_bShowObjectNames : table.m_bShowObjectMarks,
                       nId);
            return;
        default:
            return;
    }
}

// Reached by Enter and the close button through CSideWindow. Escape rejects instead, so the
// buffers keep their old threshold.
void CStarsDlg::accept() {
    m_buffers.SetThreshold(m_pSlider->value());
    QDialog::accept();
}

// Uses the window's copy, so the text follows a drag before anything is applied: threshold 100
// gives 4.74, shown as 4.7.
QString CStarsDlg::MagnitudeText() const {
    return QString::asprintf("%.1f", LimitingMagnitude(m_nThreshold));
}

void CStarsDlg::paintEvent(QPaintEvent* pEvent) {
    CSideWindow::paintEvent(pEvent);
    QPainter painter(this);
    painter.setPen(SIDE_TEXT_COLOUR);
    const int w = m_nWidth;
    const int h = m_nHeight;
    // The rectangles below serve only as anchors, 5 and 0 pixels wide. Without TextDontClip the
    // texts would be cut off; with it "Mag" runs right from the left edge and the magnitude ends 5
    // pixels before the right one.
    const int flags = Qt::TextDontClip | Qt::AlignVCenter;
    painter.drawText(QRect(0, h - STRIP_HEIGHT, 5, STRIP_HEIGHT), flags | Qt::AlignLeft,
                     QStringLiteral("Mag"));
    painter.drawText(QRect(w - 5, h - STRIP_HEIGHT, 0, STRIP_HEIGHT), flags | Qt::AlignRight,
                     MagnitudeText());
}
