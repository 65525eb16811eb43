#include "reports/SelectionFormula.h"

#include "common/DateText.h"

#include <QRegularExpression>
#include <cmath>

namespace {

struct Token {
    enum class Kind { End, Field, Number, Text, Word, Operator, Open, Close, Comma } kind;
    int position = 0; // 1-based
    QString text; // Field: "Table.Field"; Text: the unquoted text; Word: lower case
    double number = 0;
};

struct Refusal {
    FormulaError error;
};

[[noreturn]] void refuse(int position, const QString& what)
{
    throw Refusal {{position, what}};
}

bool isWordStart(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
}

bool isWordChar(QChar c)
{
    return isWordStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString shown(QChar c)
{
    if (c.isPrint())
        return QStringLiteral("\"%1\"").arg(c);
    return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
}

std::vector<Token> tokenize(const QString& text)
{
    std::vector<Token> tokens;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        const int at = int(i) + 1;
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('{')) {
            const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
            if (close < 0)
                refuse(at, QStringLiteral("a field has no closing }"));
            static const QRegularExpression name(
                QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)$"));
            const QString inside = text.mid(i + 1, close - i - 1);
            if (!name.match(inside).hasMatch())
                refuse(at, QStringLiteral("a field is written {Table.Field}"));
            tokens.push_back({Token::Kind::Field, at, inside});
            i = close + 1;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            QString value;
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n)
                    refuse(at, QStringLiteral("a text has no closing quote"));
                if (text[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && text[j + 1] == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                value += text[j++];
            }
            tokens.push_back({Token::Kind::Text, at, value});
            i = j + 1;
            continue;
        }
        const bool negative = c == QLatin1Char('-') && i + 1 < n && isDigit(text[i + 1]);
        if (isDigit(c) || negative) {
            qsizetype j = negative ? i + 1 : i;
            while (j < n && isDigit(text[j]))
                ++j;
            if (j + 1 < n && text[j] == QLatin1Char('.') && isDigit(text[j + 1])) {
                ++j;
                while (j < n && isDigit(text[j]))
                    ++j;
            }
            if (j < n && isWordChar(text[j]))
                refuse(int(j) + 1,
                    QStringLiteral("%1 does not belong in a number").arg(shown(text[j])));
            const QString digits = text.mid(i, j - i);
            if (digits.size() > 20)
                refuse(at, QStringLiteral("the number is too long"));
            tokens.push_back({Token::Kind::Number, at, digits, digits.toDouble()});
            i = j;
            continue;
        }
        if (isWordStart(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(text[j]))
                ++j;
            const QString word = text.mid(i, j - i).toLower();
            static const QStringList known
                = {QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("not"),
                    QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("date")};
            if (!known.contains(word))
                refuse(at, QStringLiteral("unknown word \"%1\"").arg(text.mid(i, j - i)));
            tokens.push_back({Token::Kind::Word, at, word});
            i = j;
            continue;
        }
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=')) {
            QString op(c);
            if (c == QLatin1Char('<') && i + 1 < n
                && (text[i + 1] == QLatin1Char('>') || text[i + 1] == QLatin1Char('=')))
                op += text[i + 1];
            else if (c == QLatin1Char('>') && i + 1 < n && text[i + 1] == QLatin1Char('='))
                op += text[i + 1];
            tokens.push_back({Token::Kind::Operator, at, op});
            i += op.size();
            continue;
        }
        if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',')) {
            const Token::Kind kind = c == QLatin1Char('(') ? Token::Kind::Open
                : c == QLatin1Char(')')                    ? Token::Kind::Close
                                                           : Token::Kind::Comma;
            tokens.push_back({kind, at, QString(c)});
            ++i;
            continue;
        }
        refuse(at, QStringLiteral("%1 has no place in a selection formula").arg(shown(c)));
    }
    tokens.push_back({Token::Kind::End, int(n) + 1, QString()});
    return tokens;
}

// The kind of value an operand stands for, for the type checks.
enum class ValueClass { Number, Text, Date, Boolean };

QString classText(ValueClass c)
{
    switch (c) {
    case ValueClass::Number:
        return QStringLiteral("a number");
    case ValueClass::Text:
        return QStringLiteral("a text");
    case ValueClass::Date:
        return QStringLiteral("a date");
    case ValueClass::Boolean:
        return QStringLiteral("True or False");
    }
    return {};
}

ValueClass fieldClass(schema::FieldType type)
{
    using T = schema::FieldType;
    switch (type) {
    case T::Long:
    case T::Integer:
    case T::Double:
        return ValueClass::Number;
    case T::DateTime:
        return ValueClass::Date;
    case T::YesNo:
        return ValueClass::Boolean;
    case T::Text:
    case T::Memo:
        return ValueClass::Text;
    }
    return ValueClass::Text;
}

ValueClass operandClass(const FormulaOperand& operand)
{
    switch (operand.kind) {
    case FormulaOperand::Kind::Field:
        return fieldClass(operand.field.type);
    case FormulaOperand::Kind::Number:
        return ValueClass::Number;
    case FormulaOperand::Kind::Text:
        return ValueClass::Text;
    case FormulaOperand::Kind::Date:
        return ValueClass::Date;
    case FormulaOperand::Kind::Boolean:
        return ValueClass::Boolean;
    }
    return ValueClass::Text;
}

class FormulaParser {
public:
    FormulaParser(std::vector<Token> tokens, const QStringList& tables)
        : m_tokens(std::move(tokens))
        , m_tables(tables)
    { }

    std::unique_ptr<FormulaNode> parseAll()
    {
        auto tree = parseOr();
        if (peek().kind != Token::Kind::End)
            refuse(peek().position, unexpected(peek()));
        return tree;
    }

private:
    const Token& peek() const { return m_tokens[m_next]; }
    const Token& take() { return m_tokens[m_next++]; }
    bool atWord(const char* word) const
    {
        return peek().kind == Token::Kind::Word && peek().text == QLatin1String(word);
    }

    static QString unexpected(const Token& token)
    {
        if (token.kind == Token::Kind::End)
            return QStringLiteral("the formula ends too soon");
        if (token.kind == Token::Kind::Field)
            return QStringLiteral("{%1} is not expected here").arg(token.text);
        if (token.kind == Token::Kind::Text)
            return QStringLiteral("a text is not expected here");
        return QStringLiteral("\"%1\" is not expected here").arg(token.text);
    }

    void expect(Token::Kind kind, const char* what)
    {
        if (peek().kind != kind)
            refuse(peek().position,
                peek().kind == Token::Kind::End
                    ? QStringLiteral("the formula ends where %1 is expected")
                          .arg(QLatin1String(what))
                    : QStringLiteral("%1 is expected").arg(QLatin1String(what)));
        take();
    }

    // Counts how deep parentheses and "not" nest, so that no formula can run the parser
    // out of stack.
    class Deeper {
    public:
        Deeper(FormulaParser& parser, int position)
            : m_parser(parser)
        {
            if (++m_parser.m_depth > kFormulaMaxDepth)
                refuse(position, QStringLiteral("the formula nests too deeply"));
        }
        ~Deeper() { --m_parser.m_depth; }
        Deeper(const Deeper&) = delete;
        Deeper& operator=(const Deeper&) = delete;

    private:
        FormulaParser& m_parser;
    };

    std::unique_ptr<FormulaNode> parseList(FormulaNode::Kind kind, const char* word,
        std::unique_ptr<FormulaNode> (FormulaParser::*next)())
    {
        auto first = (this->*next)();
        if (!atWord(word))
            return first;
        auto list = std::make_unique<FormulaNode>();
        list->kind = kind;
        list->children.push_back(std::move(first));
        while (atWord(word)) {
            take();
            list->children.push_back((this->*next)());
        }
        return list;
    }

    std::unique_ptr<FormulaNode> parseOr()
    {
        return parseList(FormulaNode::Kind::Or, "or", &FormulaParser::parseAnd);
    }
    std::unique_ptr<FormulaNode> parseAnd()
    {
        return parseList(FormulaNode::Kind::And, "and", &FormulaParser::parseNot);
    }

    std::unique_ptr<FormulaNode> parseNot()
    {
        if (atWord("not")) {
            const Deeper deeper(*this, take().position);
            auto node = std::make_unique<FormulaNode>();
            node->kind = FormulaNode::Kind::Not;
            node->children.push_back(parseNot());
            return node;
        }
        if (peek().kind == Token::Kind::Open) {
            const Deeper deeper(*this, take().position);
            auto inner = parseOr();
            if (peek().kind != Token::Kind::Close)
                refuse(peek().position,
                    peek().kind == Token::Kind::End ? QStringLiteral("a parenthesis is not closed")
                                                    : QStringLiteral("\")\" is expected"));
            take();
            return inner;
        }
        return parseComparison();
    }

    std::unique_ptr<FormulaNode> parseComparison()
    {
        auto node = std::make_unique<FormulaNode>();
        node->kind = FormulaNode::Kind::Compare;
        node->left = parseOperand();
        if (peek().kind != Token::Kind::Operator)
            refuse(peek().position,
                peek().kind == Token::Kind::End
                    ? QStringLiteral("the formula ends where a comparison is expected")
                    : QStringLiteral("a comparison (= <> < <= > >=) is expected"));
        node->op = take().text;
        node->right = parseOperand();
        const ValueClass left = operandClass(node->left);
        const ValueClass right = operandClass(node->right);
        // A Yes/No field is stored as -1 or 0 and may be compared with those numbers too.
        const bool yesNoNumber = (left == ValueClass::Boolean && right == ValueClass::Number
                                     && node->right.kind == FormulaOperand::Kind::Number)
            || (right == ValueClass::Boolean && left == ValueClass::Number
                && node->left.kind == FormulaOperand::Kind::Number);
        if (left != right && !yesNoNumber)
            refuse(node->right.position,
                QStringLiteral("%1 is needed here, not %2").arg(classText(left), classText(right)));
        return node;
    }

    FormulaOperand parseOperand()
    {
        const Token& token = take();
        FormulaOperand operand;
        operand.position = token.position;
        switch (token.kind) {
        case Token::Kind::Field:
            operand.kind = FormulaOperand::Kind::Field;
            operand.field = checkedField(token);
            return operand;
        case Token::Kind::Number:
            operand.kind = FormulaOperand::Kind::Number;
            operand.number = token.number;
            return operand;
        case Token::Kind::Text:
            operand.kind = FormulaOperand::Kind::Text;
            operand.text = token.text;
            return operand;
        case Token::Kind::Word:
            if (token.text == QLatin1String("true") || token.text == QLatin1String("false")) {
                operand.kind = FormulaOperand::Kind::Boolean;
                operand.boolean = token.text == QLatin1String("true");
                return operand;
            }
            if (token.text == QLatin1String("date")) {
                operand.kind = FormulaOperand::Kind::Date;
                operand.date = parseDateArguments(token.position);
                return operand;
            }
            break;
        default:
            break;
        }
        refuse(token.position,
            token.kind == Token::Kind::End
                ? QStringLiteral("the formula ends where a value is expected")
                : QStringLiteral("a field or a value is expected"));
    }

    int wholeNumber(const char* what)
    {
        const Token& token = peek();
        if (token.kind != Token::Kind::Number || token.text.contains(QLatin1Char('.'))
            || token.number < 0 || token.number > 9999)
            refuse(token.position,
                QStringLiteral("a whole number is expected for the %1").arg(QLatin1String(what)));
        take();
        return int(token.number);
    }

    QDate parseDateArguments(int position)
    {
        expect(Token::Kind::Open, "\"(\"");
        const int year = wholeNumber("year");
        expect(Token::Kind::Comma, "\",\"");
        const int month = wholeNumber("month");
        expect(Token::Kind::Comma, "\",\"");
        const int day = wholeNumber("day");
        expect(Token::Kind::Close, "\")\"");
        const QDate date(year, month, day);
        if (year < 100 || !date.isValid())
            refuse(position,
                QStringLiteral("Date(%1,%2,%3) is not a valid date").arg(year).arg(month).arg(day));
        return date;
    }

    LayoutField checkedField(const Token& token)
    {
        const QStringList parts = token.text.split(QLatin1Char('.'));
        const auto table = schemaTableName(parts[0]);
        if (!table)
            refuse(token.position, QStringLiteral("unknown table in {%1}").arg(token.text));
        const auto field = schemaField(*table, parts[1]);
        if (!field)
            refuse(token.position, QStringLiteral("unknown field {%1}").arg(token.text));
        if (!m_tables.contains(*table))
            refuse(token.position,
                QStringLiteral("this report does not read the table %1").arg(*table));
        return *field;
    }

    std::vector<Token> m_tokens;
    size_t m_next = 0;
    const QStringList& m_tables;
    int m_depth = 0;
};

class SqlWriter {
public:
    SqlCondition condition;

    void write(const FormulaNode& node)
    {
        switch (node.kind) {
        case FormulaNode::Kind::And:
        case FormulaNode::Kind::Or: {
            const QString glue = node.kind == FormulaNode::Kind::And ? QStringLiteral(" AND ")
                                                                     : QStringLiteral(" OR ");
            condition.sql += QLatin1Char('(');
            for (size_t i = 0; i < node.children.size(); ++i) {
                if (i > 0)
                    condition.sql += glue;
                write(*node.children[i]);
            }
            condition.sql += QLatin1Char(')');
            return;
        }
        case FormulaNode::Kind::Not:
            condition.sql += QStringLiteral("NOT (");
            write(*node.children.front());
            condition.sql += QLatin1Char(')');
            return;
        case FormulaNode::Kind::Compare:
            writeComparison(node);
            return;
        }
    }

private:
    void writeComparison(const FormulaNode& node)
    {
        const ValueClass kind = operandClass(node.left) == ValueClass::Number
            ? operandClass(node.right)
            : operandClass(node.left);
        // Dates may be stored with a time of day; julianday() compares them as the
        // moments they are, and a Date() literal stands for its midnight.
        const bool dates = kind == ValueClass::Date;
        writeOperand(node.left, dates);
        if (kind == ValueClass::Text)
            condition.sql += QStringLiteral(" COLLATE NOCASE");
        condition.sql += QLatin1Char(' ') + node.op + QLatin1Char(' ');
        writeOperand(node.right, dates);
    }

    void writeOperand(const FormulaOperand& operand, bool date)
    {
        QString term;
        switch (operand.kind) {
        case FormulaOperand::Kind::Field:
            term = operand.field.quoted();
            break;
        case FormulaOperand::Kind::Number: {
            const double value = operand.number;
            const bool whole = value == double(qint64(value)) && std::abs(value) < 9e15;
            condition.binds.append(whole ? QVariant(qint64(value)) : QVariant(value));
            term = QStringLiteral("?");
            break;
        }
        case FormulaOperand::Kind::Text:
            condition.binds.append(operand.text);
            term = QStringLiteral("?");
            break;
        case FormulaOperand::Kind::Date:
            condition.binds.append(toDbDate(operand.date));
            term = QStringLiteral("?");
            break;
        case FormulaOperand::Kind::Boolean:
            condition.binds.append(operand.boolean ? -1 : 0);
            term = QStringLiteral("?");
            break;
        }
        condition.sql += date ? QStringLiteral("julianday(%1)").arg(term) : term;
    }
};

} // namespace

QString FormulaError::message() const
{
    return QStringLiteral("Selection formula error at position %1: %2.").arg(position).arg(what);
}

FormulaParse parseSelectionFormula(const QString& formula, const QStringList& tables)
{
    FormulaParse result;
    if (formula.size() > kFormulaMaxLength) {
        result.error = FormulaError {kFormulaMaxLength + 1,
            QStringLiteral("the formula is longer than %1 characters").arg(kFormulaMaxLength)};
        return result;
    }
    try {
        std::vector<Token> tokens = tokenize(formula);
        if (tokens.size() == 1)
            return result; // nothing but blanks: every row
        result.tree = FormulaParser(std::move(tokens), tables).parseAll();
    } catch (const Refusal& refusal) {
        result.error = refusal.error;
    }
    return result;
}

SqlCondition formulaCondition(const FormulaNode* tree)
{
    SqlWriter writer;
    if (tree)
        writer.write(*tree);
    return writer.condition;
}

FormulaCondition selectionCondition(const QString& formula, const QStringList& tables)
{
    const FormulaParse parsed = parseSelectionFormula(formula, tables);
    if (parsed.error)
        return {{}, parsed.error};
    return {formulaCondition(parsed.tree.get()), std::nullopt};
}
