#pragma once
// A list window's columns: the widths given, shrunk in proportion where the
// columns and the vertical scroll bar would be wider than the list, so that
// no horizontal scroll bar is needed.

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <vector>

inline void ExpectColumnsFitBesideTheScrollBar(QTreeWidget* pList, const std::vector<int>& given) {
    const int nRoom = pList->geometry().width() - 2 * pList->frameWidth() -
                      pList->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, pList);
    int nTotal = 0;
    for (const int width : given) {
        nTotal += width;
    }
    int nSum = 0;
    for (int c = 0; c < static_cast<int>(given.size()); ++c) {
        const int nWidth = pList->columnWidth(c);
        nSum += nWidth;
        const int nWanted = nTotal <= nRoom ? given[c] : given[c] * nRoom / nTotal;
        EXPECT_NEAR(nWidth, nWanted, c + 1 == static_cast<int>(given.size()) ? 4 : 0) << c;
    }
    EXPECT_LE(nSum, nRoom);
    EXPECT_EQ(pList->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}
