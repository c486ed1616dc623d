#pragma once
// A side window built around a list whose rows carry a tick (shown on the
// charts) or a cross (not shown): a report-style list on black with magenta
// text, left-aligned columns, and 10 x 10 marks whose black is transparent.
// A tap on a row calls OnTap with its index; a tap on no row does nothing.

#include <QIcon>
#include <initializer_list>
#include <utility>

#include "windows/sidewindow.h"

class QTreeWidget;
class QTreeWidgetItem;

class CMarkListWindow : public CSideWindow {
  public:
    QTreeWidget* List() const { return m_pList; }
    // Whether a row shows the tick.
    bool RowTicked(int nRow) const;

  protected:
    CMarkListWindow(int nClientWidth, int nClientHeight, const QString& title, QWidget* pParent);

    // The list at a place, with its columns (header, width in pixels).
    void CreateList(int nControlId, const QRect& geometry,
                    std::initializer_list<std::pair<const char*, int>> columns);
    void SetMark(QTreeWidgetItem* pRow, bool bShown);
    virtual void OnTap(int nRow) = 0;

  private:
    QTreeWidget* m_pList = nullptr;
    QIcon m_marks[2];  // tick, cross
};
