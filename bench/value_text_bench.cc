// The value formatter's text for the values of a report line, against the floor of
// printf writing the same widths.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "values/value_text.h"

namespace qx {
namespace {

// Bytes not set here stay 0 through the empty braces. BM_ValueTextDate starts from the same item
// and replaces only the data type and the width.
LayoutItem amount_item() {
  LayoutItem item{};
  item.bytes[kItemTypeByte] = kItemValue;
  item.bytes[kItemSourceByte] = 'V';
  item.bytes[kItemDataTypeByte] = 'D';
  item.bytes[kItemWidthByte] = 12;
  item.bytes[kItemFormatByte] = 2;
  item.bytes[kItemRoundingByte] = 'N';
  item.bytes[kItemPrintOptionByte] = 'D';
  return item;
}

void BM_ValueTextAmount(benchmark::State& state) {
  LayoutItem item = amount_item();
  double amount = -1234.565;
  char out[256];
  for (auto _ : state) {
    format_value_text(item, &amount, true, print_use(1), out, sizeof out);
    benchmark::DoNotOptimize(out);
    // Each pass formats a new amount, a cent further on, where the date benchmark formats one
    // value throughout.
    amount += 0.01;
  }
}
BENCHMARK(BM_ValueTextAmount);

void BM_SnprintfAmount(benchmark::State& state) {
  double amount = -1234.565;
  char out[256];
  for (auto _ : state) {
    // The 10 columns of the number and the 2 of CR make up the item's width of 12. The amount
    // starts negative and is negated here, so CR alone carries the sign.
    std::snprintf(out, sizeof out, "%*.*f%s", 10, 2, -amount, "CR");
    benchmark::DoNotOptimize(out);
    amount += 0.01;
  }
}
BENCHMARK(BM_SnprintfAmount);

void BM_ValueTextDate(benchmark::State& state) {
  LayoutItem item = amount_item();
  item.bytes[kItemDataTypeByte] = 'J';
  item.bytes[kItemWidthByte] = 8;
  double day = 45000;
  char out[256];
  for (auto _ : state) {
    format_value_text(item, &day, true, print_use('N'), out, sizeof out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_ValueTextDate);

}  // namespace
}  // namespace qx

BENCHMARK_MAIN();
