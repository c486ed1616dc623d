/*
 * Lists the constellations of the shared tables, one row each, and lets the user choose which are
 * shown. The constructor builds the menu, buttons and list, then FillList makes the rows. Later
 * commands change the table first and then bring the marks into line with it, through RefreshList
 * or row by row. A row's number doubles as its index in the table, so the rows must stay in table
 * order.
 */
#include "windows/constellationdlg.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

#include "catalogue/catalogues.h"
#include "catalogue/constellationfile.h"
#include "platform/messagebox.h"
#include "platform/qt/qtbridge.h"
#include "platform/widetext.h"

namespace {

constexpr int IDB_TOOLBAR = 142;

// The flags are tested independently: both set give "NS", neither gives an empty text.
QString Hemispheres(std::uint32_t flags) {
    QString text;
    if ((flags & CF_NORTH) != 0) {
        text += QLatin1Char('N');
    }
    if ((flags & CF_SOUTH) != 0) {
        text += QLatin1Char('S');
    }
    return text;
}

}  // namespace

CConstellationDlg::CConstellationDlg(Catalogues& tables, int nClientWidth, int nClientHeight,
                                     QWidget* pParent)
    : CMarkListWindow(nClientWidth, nClientHeight, QStringLiteral("Constellations"), pParent),
      m_tables(tables) {
    QMenu* pView = CreateMenuBar(QStringLiteral("View"));
    // Without a menu the buttons are not tried, so one message covers either failure. Construction
    // goes on and the list is still made.
    if (pView == nullptr || !AddImageButtons(IDB_TOOLBAR, {{ID_CON_ALL, "All"},
                                                           {ID_CON_NONE, "None"},
                                                           {ID_CON_NORTH, "North"},
                                                           {ID_CON_SOUTH, "South"},
                                                           {ID_CON_VISIBLE, "Visible"},
                                                           {ID_CON_ZODIAC, "Zodiac"}})) {
        ShowMessageBox(L"Error Creating Menu Bar", nullptr, MB_OK | MB_ICONEXCLAMATION);
    }
    if (pView != nullptr) {
        AddItem(pView, QStringLiteral("Names"), ID_CON_NAMES, true);
        AddItem(pView, QStringLiteral("Zodiac Symbols"), ID_CON_ZODIAC_SYMBOLS, true);
    }
    const int w = nClientWidth;
    // Column widths are shares of 240, multiplied before the integer division so that they don't
    // fall to 0. A width of 480 gives 90, 260, 60 and 40, which leaves 30 pixels free.
    CreateList(IDC_CONSTELLATION_LIST, QRect(0, 0, w, nClientHeight),
               {{"Short", w * 45 / 240},
                {"Full Name", w * 130 / 240},
                {"NS", w * 30 / 240},
                {"V", w * 20 / 240}});
    FillList();
    if (m_tables.constellations != nullptr) {
        CheckItem(ID_CON_NAMES, m_tables.constellations->m_bShowNames == 1);
        CheckItem(ID_CON_ZODIAC_SYMBOLS, m_tables.constellations->m_bShowZodiacSymbols == 1);
    }
}

void CConstellationDlg::FillList() {
    List()->clear();
    char abbreviation[4] = {};
    const char* pName = nullptr;
    std::uint32_t flags = 0;
    bool bMore = m_tables.constellations != nullptr &&
                 m_tables.constellations->GetFirstConstellation(abbreviation, &pName, &flags);
    // A missing table and one with no first entry end alike: a message and an empty list.
    if (!bMore) {
        ShowMessageBox(L"Constellation Data not found.", nullptr, MB_OK | MB_ICONSTOP);
        return;
    }
    while (bMore) {
        // Giving the list as parent appends the row and hands over its ownership.
        auto* pRow = new QTreeWidgetItem(List());
        SetMark(pRow, (flags & CF_SHOWN) != 0);
        pRow->setText(0, ToQString(CatalogueText(abbreviation, 3).c_str()));
        pRow->setText(1,
                      ToQString(CatalogueText(pName, CConstellationFile::NAME_POOL_BYTES).c_str()));
        pRow->setText(2, Hemispheres(flags));
        pRow->setText(3, (flags & CF_ABOVE_HORIZON) != 0 ? QStringLiteral("V") : QString());
        bMore = m_tables.constellations->GetNextConstellation(abbreviation, &pName, &flags);
    }
}

// Updates the existing rows in place instead of rebuilding them, walking table and list in step
// and stopping at the end of the shorter.
void CConstellationDlg::RefreshList() {
    if (m_tables.constellations == nullptr) {
        return;
    }
    char abbreviation[4] = {};
    const char* pName = nullptr;
    std::uint32_t flags = 0;
    int nRow = 0;
    for (bool bMore = m_tables.constellations->GetFirstConstellation(abbreviation, &pName, &flags);
         bMore && nRow < List()->topLevelItemCount();
         bMore = m_tables.constellations->GetNextConstellation(abbreviation, &pName, &flags),
              ++nRow) {
        QTreeWidgetItem* pRow = List()->topLevelItem(nRow);
        SetMark(pRow, (flags & CF_SHOWN) != 0);
        pRow->setText(0, ToQString(CatalogueText(abbreviation, 3).c_str()));
    }
    List()->viewport()->update();
}

void CConstellationDlg::ToggleRow(int nRow) {
    QTreeWidgetItem* pRow = List()->topLevelItem(nRow);
    if (m_tables.constellations == nullptr || pRow == nullptr) {
        return;  // a row the table does not have
    }
    // The mark comes from the table's answer, not from flipping the old mark.
    SetMark(pRow, m_tables.constellations->ToggleShown(nRow));
}

void CConstellationDlg::OnCommand(int nId) {
    if (m_tables.constellations == nullptr) {
        return;
    }
    CConstellationFile& table = *m_tables.constellations;
    switch (nId) {
        case ID_CON_ALL:
        case ID_CON_NONE:
            table.SetAllShown(nId == ID_CON_ALL);
            break;
        case ID_CON_NORTH:
            table.ToggleShownWhere(CF_NORTH);
            break;
        case ID_CON_SOUTH:
            table.ToggleShownWhere(CF_SOUTH);
            break;
        case ID_CON_VISIBLE:
            table.ToggleShownWhere(CF_ABOVE_HORIZON);
            break;
        case ID_CON_ZODIAC:
            // ToggleRow flips each row on its own and sets its mark, so no RefreshList is needed:
            // a mixed set comes out inverted, not uniform.
            for (const int nRow : ZODIAC_ROWS) {
                ToggleRow(nRow);
            }
            return;
        case ID_CON_NAMES:
        case ID_CON_ZODIAC_SYMBOLS:
            // These switches belong to the whole table and have no row marks, so the list is left
            // alone.
            FlipSwitch(nId == ID_CON_NAMES ? table.m_bShowNames : table.m_bShowZodiacSymbols, nId);
            return;
        default:
            return;
    }
    RefreshList();
}
