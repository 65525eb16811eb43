/*
 * Paints captions with their padding while it fits and trimmed once it does not.
 */
#include "ui/PaddedHeader.h"

#include <QStyle>
#include <QStyleOptionHeader>

namespace {

// The room a caption has inside its section: the section less the style's margins.
int textRoom(const QHeaderView& header, int sectionWidth)
{
    return sectionWidth
        - 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
}

} // namespace

PaddedHeader::PaddedHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    // A header view created on its own ignores clicks by default, unlike the one a table view
    // makes.
    setSectionsClickable(true);
}

int PaddedHeader::wordsWidth(int logicalIndex) const
{
    const QString caption
        = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    return fontMetrics().horizontalAdvance(caption.trimmed())
        + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 2;
}

void PaddedHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // In a section of 80 with margins of 4, the room is 72: a caption of 72 keeps its blanks, one
    // of 73 loses those at both ends.
    if (option->fontMetrics.horizontalAdvance(option->text)
        > textRoom(*this, sectionSize(logicalIndex)))
        option->text = option->text.trimmed();
}
