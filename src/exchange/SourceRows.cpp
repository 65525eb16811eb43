#include "exchange/TrackerFormats.h"

#include <QByteArray>
#include <deque>
#include <iterator>
#include <vector>

namespace {

// The texts of a row, in the order they are packed.
constexpr QString SourceRow::*const kRowTexts[] = {&SourceRow::vehicle, &SourceRow::date,
    &SourceRow::odometer, &SourceRow::trip, &SourceRow::volume, &SourceRow::price, &SourceRow::cost,
    &SourceRow::octane, &SourceRow::name, &SourceRow::notes};
// A text added to SourceRow must be added to kRowTexts, or it would be lost here.
static_assert(sizeof(SourceRow)
        == 2 * sizeof(int) + std::size(kRowTexts) * sizeof(QString) + alignof(QString),
    "every text of SourceRow is packed");

enum RowFlag : quint8 { Partial = 1, Missed = 2 };

// Blocks of this size hold the texts; a row longer than one gets a block of its own.
constexpr qsizetype kBlockSize = 256 * 1024;

void appendLength(QByteArray& out, qsizetype length)
{
    // Seven bits a byte, the high bit saying that more follow: nearly every text takes one.
    auto n = quint64(length);
    while (n >= 0x80) {
        out.append(char((n & 0x7F) | 0x80));
        n >>= 7;
    }
    out.append(char(n));
}

qsizetype readLength(const char*& p)
{
    quint64 n = 0;
    int shift = 0;
    for (;;) {
        const auto byte = quint8(*p++);
        n |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return qsizetype(n);
        shift += 7;
    }
}

} // namespace

struct SourceRows::Store {
    struct Packed {
        qint32 line;
        quint8 kind;
        quint8 flags;
        quint32 block;
        quint32 offset;
    };
    std::deque<Packed> rows;
    std::vector<QByteArray> blocks;
    QByteArray packing; // one row's texts, before they go into a block
};

SourceRows::SourceRows()
    : m(std::make_unique<Store>())
{ }

SourceRows::~SourceRows() = default;
SourceRows::SourceRows(SourceRows&& other) noexcept
    : m(std::exchange(other.m, std::make_unique<Store>()))
{ }
SourceRows& SourceRows::operator=(SourceRows&& other) noexcept
{
    std::swap(m, other.m);
    return *this;
}
SourceRows::SourceRows(const SourceRows& other)
    : m(std::make_unique<Store>(*other.m))
{ }
SourceRows& SourceRows::operator=(const SourceRows& other)
{
    if (this != &other)
        m = std::make_unique<Store>(*other.m);
    return *this;
}

void SourceRows::append(const SourceRow& row)
{
    QByteArray& packing = m->packing;
    packing.clear();
    for (const auto text : kRowTexts) {
        const QString& value = row.*text;
        if (value.isEmpty()) {
            packing.append('\0');
            continue;
        }
        const QByteArray utf8 = value.toUtf8();
        appendLength(packing, utf8.size());
        packing.append(utf8);
    }
    if (m->blocks.empty()
        || m->blocks.back().capacity() - m->blocks.back().size() < packing.size()) {
        QByteArray block;
        block.reserve(std::max(kBlockSize, packing.size()));
        m->blocks.push_back(std::move(block));
    }
    QByteArray& block = m->blocks.back();
    m->rows.push_back({row.line, quint8(row.kind),
        quint8((row.partial ? Partial : 0) | (row.missed ? Missed : 0)),
        quint32(m->blocks.size() - 1), quint32(block.size())});
    block.append(QByteArrayView(packing));
}

qsizetype SourceRows::size() const
{
    return qsizetype(m->rows.size());
}

SourceRow SourceRows::at(qsizetype index) const
{
    const Store::Packed& packed = m->rows[size_t(index)];
    SourceRow row;
    row.line = packed.line;
    row.kind = RowKind(packed.kind);
    row.partial = packed.flags & Partial;
    row.missed = packed.flags & Missed;
    const char* p = m->blocks[packed.block].constData() + packed.offset;
    for (const auto text : kRowTexts) {
        const qsizetype length = readLength(p);
        if (length > 0)
            row.*text = QString::fromUtf8(p, length);
        p += length;
    }
    return row;
}

int SourceRows::lineAt(qsizetype index) const
{
    return m->rows[size_t(index)].line;
}

void SourceRows::setKind(qsizetype index, RowKind kind)
{
    m->rows[size_t(index)].kind = quint8(kind);
}

void SourceRows::setPartial(qsizetype index, bool partial)
{
    quint8& flags = m->rows[size_t(index)].flags;
    flags = quint8(partial ? flags | Partial : flags & ~Partial);
}

void SourceRows::remove(const QSet<qsizetype>& rows)
{
    if (rows.isEmpty())
        return;
    // The texts of the rows taken out stay in their blocks: rows are taken out seldom.
    std::deque<Store::Packed> kept;
    for (size_t i = 0; i < m->rows.size(); ++i) {
        if (!rows.contains(qsizetype(i)))
            kept.push_back(m->rows[i]);
    }
    m->rows.swap(kept);
}
