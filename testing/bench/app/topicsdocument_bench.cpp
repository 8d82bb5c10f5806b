// The topics document of 500 multimedia hits in 50 topics composed and
// opened as the research area does (provider, table of contents, composite
// index), beside the same text written as one literal segment and opened.

#include <benchmark/benchmark.h>

#include "app/tests/topicsdocumentfuzzing.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "ureappframework/composite/compositedocumentindex.h"

namespace {

// Measures what it costs to compose a document from many small hits, against opening similar text
// that was appended in one call. Both benchmarks take their topics from one shared fixture and end
// in Open, which writes the table of contents and opens the composite, so the difference lies in
// how the builder was filled.
constexpr int kTopics = 50;
constexpr int kHitsPerTopic = 10;

// The members are initialised in declaration order before the constructor body fills the topics,
// so the conversion system is in place first and is destroyed last.
struct SFixture {
  SFixture() {
    objects->manager->data->items.push_back({0, 0, 0});
    for (int t = 0; t < kTopics; ++t) {
      ureapputil::CLookupItem topic;
      topic.keyText = u"\u0803\u0804\u0805";
      // All hits carry the same arguments, so 50 topics of 10 give 500 equal hits.
      for (int h = 0; h < kHitsPerTopic; ++h)
        topic.hits.push_back(ureapputil::CLookupHit::Multimedia(0, 0, -1, -1));
      topics.push_back(topic);
    }
  }
  fenksystem::CConversionFENKSystem system{fenkunit::LatinConversionTables()};
  sgutil::TMngPointer<topicsfuzzing::CFuzzObjects> objects{new topicsfuzzing::CFuzzObjects};
  ureapputil::CLookupItemList topics;
  sgutil::TMngPointer<ure::IResearchConfiguration> configuration{
      new compositefixtures::CFakeResearchConfiguration};
};

SFixture& Fixture() {
  static SFixture fixture;
  return fixture;
}

// Finishes the builder's document, so it is called once per builder, after its content is written.
// Returns the text length, or 0 if no composite came back.
uint32_t Open(topicsfuzzing::CFuzzBuilder& document) {
  document.builder->WriteTableOfContents();
  sgutil::TMngPointer<fenk::IDocument> composite;
  sgutil::TMngPointer<ure::IDocumentIndex> index;
  ureappframework::OpenCompositeIndexedDocument(Fixture().configuration, document.stream,
                                                ure::CResearchDocumentProperties(), composite,
                                                index, nullptr);
  return composite != nullptr ? composite->GetTextLength() : 0;
}

void BM_TopicsDocument(benchmark::State& state) {
  SFixture& fixture = Fixture();
  const fenk::CFENKString text;
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects(fixture.objects);
  for (auto _ : state) {
    // Provider and builder are made anew in each pass, so no pass adds to an earlier document;
    // making them is part of the measured time.
    topicsfuzzing::CFuzzTopicsProvider provider(nullptr, platform::kNoWindow, &fixture.topics,
                                                nullptr, objects, &text, 0, {});
    topicsfuzzing::CFuzzBuilder document;
    provider.ProvideDataField(resultdocument::BodyFieldName(), *document.builder);
    state.counters["bytes"] = Open(document);
    state.counters["links"] = static_cast<double>(provider.GetEntryPositions().size());
  }
}
BENCHMARK(BM_TopicsDocument)->Unit(benchmark::kMillisecond);

void BM_SameTextAsOneSegment(benchmark::State& state) {
  SFixture& fixture = Fixture();
  fenk::CFENKString whole;
  for (const ureapputil::CLookupItem& topic : fixture.topics) {
    whole += resultdocument::Heading(topic.keyText);
    // Three UTF-16 units stand for a hit, 1,500 over all topics besides the headings. The string
    // is built before the timed loop.
    for (size_t h = 0; h < topic.hits.size(); ++h) whole += u"\u0801\u0802\uFB68";
  }
  for (auto _ : state) {
    topicsfuzzing::CFuzzBuilder document;
    document.builder->AppendText(0, whole);
    state.counters["bytes"] = Open(document);
  }
}
BENCHMARK(BM_SameTextAsOneSegment)->Unit(benchmark::kMillisecond);

}  // namespace
