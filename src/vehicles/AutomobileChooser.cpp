#include "vehicles/AutomobileChooser.h"

#include "common/Format.h"
#include "store/Database.h"

#include <QSqlQuery>

QList<AutomobileListRow> listAllAutomobiles(const Database& db)
{
    QList<AutomobileListRow> rows;
    QSqlQuery q = db.query(QStringLiteral("SELECT AutKey, AutNam, AutVinNbr, AutLicNbr, AutOdo, "
                                          "AutProc, AutStrChk FROM Aut ORDER BY AutNam, AutKey"));
    while (q.next()) {
        AutomobileListRow row;
        row.autKey = q.value(0).toInt();
        row.autNam = q.value(1).toString();
        row.autVinNbr = q.value(2).toString();
        row.autLicNbr = q.value(3).toString();
        if (!q.value(4).isNull())
            row.autOdo = q.value(4).toInt();
        row.autProc = q.value(5).toInt() != 0;
        row.autStrChk = q.value(6).toInt() != 0;
        rows.append(row);
    }
    return rows;
}

void deleteAutomobileRows(const Database& db, qint32 autKey)
{
    // The task links first: they are found through the transactions deleted after them.
    db.exec(QStringLiteral(
                "DELETE FROM LogCat WHERE CatLog IN (SELECT LogKey FROM Log WHERE LogAut = ?)"),
        {autKey});
    db.exec(QStringLiteral("DELETE FROM Log WHERE LogAut = ?"), {autKey});
    db.exec(QStringLiteral("DELETE FROM Aut WHERE AutKey = ?"), {autKey});
    db.exec(QStringLiteral("DELETE FROM AutCat WHERE CatAut = ?"), {autKey});
    db.exec(QStringLiteral("DELETE FROM AutIns WHERE InsKey = ?"), {autKey});
    db.exec(QStringLiteral("DELETE FROM AutRec WHERE RecKey = ?"), {autKey});
}

QString deleteAutomobileQuestion(const QString& autNam)
{
    return QStringLiteral("Are you sure that you want to delete the ") + autNam
        + QStringLiteral("?  Deleting the automobile will also delete all ")
        + QStringLiteral("information related to that automobile.");
}

void AutomobileListModel::setRows(QList<AutomobileListRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int AutomobileListModel::rowOf(qint32 autKey) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].autKey == autKey)
            return static_cast<int>(i);
    }
    return -1;
}

int AutomobileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int AutomobileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AutomobileListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == ColAutOdo)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        if (index.column() == ColAutProc || index.column() == ColAutStrChk)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    const AutomobileListRow& row = automobile(index.row());
    const auto yesNo
        = [](bool value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); };
    switch (index.column()) {
    case ColAutNam:
        return row.autNam;
    case ColAutVinNbr:
        return row.autVinNbr;
    case ColAutLicNbr:
        return row.autLicNbr;
    case ColAutOdo:
        return row.autOdo ? formatPattern(*row.autOdo, QStringLiteral("#,##0")) : QString();
    case ColAutProc:
        return yesNo(row.autProc);
    case ColAutStrChk:
        return yesNo(row.autStrChk);
    default:
        return {};
    }
}

QVariant AutomobileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Numbers stand to the right, under captions that stand there too.
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && (section == ColAutOdo))
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The headings keep their blanks: they place the words over the columns.
    switch (section) {
    case ColAutNam:
        return QStringLiteral("               Automobile Name");
    case ColAutVinNbr:
        return QStringLiteral("                    VIN");
    case ColAutLicNbr:
        return QStringLiteral("  License");
    case ColAutOdo:
        return QStringLiteral("Odometer ");
    case ColAutProc:
        return QStringLiteral("  Process");
    case ColAutStrChk:
        return QStringLiteral(" Startup Check");
    default:
        return {};
    }
}

void deleteAutomobile(const Database& db, qint32 autKey)
{
    Transaction transaction(db);
    deleteAutomobileRows(db, autKey);
    transaction.commit();
}
