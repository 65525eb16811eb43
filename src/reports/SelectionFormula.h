#pragma once

#include "reports/ReportLayout.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant> // for QVariantList, whose own header would bring in Qt's JSON classes
#include <memory>
#include <optional>
#include <vector>

// The record-selection formula of a report request, in the formula language the screens
// write: fields {Table.Field}, numbers, text in single quotes ('' for a quote inside),
// Date(year,month,day), True and False, the comparisons = <> < <= > >=, and, or, not and
// parentheses. Words are read without regard to case.
//
// A formula is parsed into a tree, checked against the schema and the tables the layout
// reads, and turned into a WHERE condition whose names come from the schema and whose
// values are all bound parameters: no part of a formula is ever pasted into SQL text.

struct FormulaOperand {
    enum class Kind { Field, Number, Text, Date, Boolean } kind = Kind::Number;
    int position = 0; // 1-based character position in the formula
    LayoutField field;
    double number = 0;
    QString text;
    QDate date;
    bool boolean = false;
};

struct FormulaNode {
    enum class Kind { And, Or, Not, Compare } kind = Kind::Compare;
    std::vector<std::unique_ptr<FormulaNode>> children; // And, Or: two or more; Not: one
    FormulaOperand left;
    QString op; // Compare: = <> < <= > >=
    FormulaOperand right;
};

// Why a formula was refused: the position (1-based) and what is wrong there.
struct FormulaError {
    int position = 0;
    QString what;
    // "Selection formula error at position 12: unknown field {Aut.AutFoo}."
    QString message() const;
};

struct SqlCondition {
    QString sql; // empty: every row
    QVariantList binds;
};

struct FormulaParse {
    std::unique_ptr<FormulaNode> tree; // none for an empty formula
    std::optional<FormulaError> error;
};

// Longest formula and deepest nesting accepted: far beyond any the program writes, and small
// enough that no formula can exhaust the stack or the engine's limits.
inline constexpr int kFormulaMaxLength = 4000;
inline constexpr int kFormulaMaxDepth = 64;

// Parses `formula`; fields may come only from `tables` (canonical table names).
FormulaParse parseSelectionFormula(const QString& formula, const QStringList& tables);

// The WHERE condition of a parsed tree (none: every row).
SqlCondition formulaCondition(const FormulaNode* tree);

// Both steps: the condition, or the refusal.
struct FormulaCondition {
    SqlCondition condition;
    std::optional<FormulaError> error;
};
FormulaCondition selectionCondition(const QString& formula, const QStringList& tables);
