#include "reports/ReportDocument.h"

bool ReportDocument::play(ReportSink& sink) const
{
    for (const ReportSection& section : sections) {
        sink.beginSection(section);
        for (const ReportGroup& group : section.groups) {
            sink.beginGroup(group.heading);
            for (const ReportRow& row : group.rows) {
                if (!sink.row(row))
                    return false;
            }
            sink.endGroup();
        }
        if (section.grandTotal && !section.groups.empty() && !sink.row(*section.grandTotal))
            return false;
        for (const ReportRecord& record : section.records) {
            if (!sink.record(record))
                return false;
        }
        sink.endSection();
    }
    return true;
}

namespace {

class DocumentCollector final : public ReportSink {
public:
    explicit DocumentCollector(ReportDocument& document)
        : m_document(document)
    { }
    void beginSection(const ReportSectionHead& head) override
    {
        ReportSection section;
        static_cast<ReportSectionHead&>(section) = head;
        m_document.sections.push_back(std::move(section));
    }
    void beginGroup(const QString& heading) override
    {
        m_document.sections.back().groups.push_back({heading, {}});
    }
    bool row(const ReportRow& row) override
    {
        ReportSection& section = m_document.sections.back();
        if (row.kind == ReportRow::Kind::GrandTotal)
            section.grandTotal = row;
        else
            section.groups.back().rows.push_back(row);
        return true;
    }
    void endGroup() override { }
    bool record(const ReportRecord& record) override
    {
        m_document.sections.back().records.push_back(record);
        return true;
    }
    void endSection() override { }

private:
    ReportDocument& m_document;
};

} // namespace

ReportDocument collectReport(const ReportSource& source)
{
    ReportDocument document;
    document.heading = source.head();
    DocumentCollector collector(document);
    source.holdStill([&] { source.play(collector); });
    return document;
}
