#pragma once

#include <QHeaderView>

// The column captions of a grid, padded with blanks that place their words over the columns:
// a column narrower than its caption gives up the blanks before any letter of the words.
class PaddedHeader final : public QHeaderView {
    Q_OBJECT
public:
    explicit PaddedHeader(QWidget* parent = nullptr);

    // The width a column needs for its caption's words alone.
    int wordsWidth(int logicalIndex) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};
