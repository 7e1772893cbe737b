// Benchmark driver: runs one scenario and prints one JSON line with its
// timing and sizes, for bench/bench_crdt.py to compare against the peer.
//   bench_crdt trace <b4-editing-trace.bin> [client id]
//   bench_crdt load <b4-update.bin> [repetitions]
//   bench_crdt appends <count>
//   bench_crdt story <runs> <runs per paragraph>
//   bench_crdt identical <runs>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "crdt/crdt.h"
#include "crdt/encoding/reader.h"

using namespace vmq::crdt;

namespace {

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Resident set size in bytes, from /proc (0 where unavailable).
size_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4096;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Encodes the final state and reports it along with the apply time.
void report(const char* name, Doc& doc, double apply_seconds, size_t rss_before) {
  const size_t rss_after = resident_bytes();
  // Encoding is short: report the fastest of 10 runs.
  std::string update;
  double encode_seconds = 1e9;
  for (int i = 0; i < 10; ++i) {
    auto start = std::chrono::steady_clock::now();
    update = encode_state_as_update(doc);
    encode_seconds = std::min(encode_seconds, seconds_since(start));
  }
  std::printf(
      "{\"scenario\":\"%s\",\"seconds\":%.6f,\"encode_seconds\":%.6f,\"length\":%llu,\"update_bytes\":%zu,"
      "\"memory_bytes\":%zu,\"rss_delta_bytes\":%zu,\"blocks\":%zu}\n",
      name, apply_seconds, encode_seconds, static_cast<unsigned long long>(doc.get_or_create_text("text").length()),
      update.size(), doc.memory_bytes(), rss_after > rss_before ? rss_after - rss_before : 0, doc.block_count());
}

int run_trace(const char* path, uint64_t client_id) {
  const std::string bytes = read_file(path);
  Reader in(bytes);
  const size_t rss_before = resident_bytes();
  Doc doc(client_id);
  TextRef text = doc.get_or_create_text("text");
  const uint64_t count = in.read_var_uint();
  auto start = std::chrono::steady_clock::now();
  for (uint64_t i = 0; i < count && in.ok(); ++i) {
    const uint8_t tag = in.read_u8();
    const uint64_t index = in.read_var_uint();
    auto txn = doc.transact();
    if (tag == 1) {
      text.insert(*txn, index, in.read_string());
    } else {
      text.remove_range(*txn, index, in.read_var_uint());
    }
  }
  const double elapsed = seconds_since(start);
  if (!in.ok()) {
    std::fprintf(stderr, "trace: %s\n", in.error().c_str());
    return 1;
  }
  report("trace", doc, elapsed, rss_before);
  return 0;
}

// Loads the update `reps` times into fresh documents and reports the fastest
// run (the machine may be busy); memory is measured on the first.
int run_load(const char* path, int reps) {
  const std::string bytes = read_file(path);
  double best = 1e9;
  for (int i = 1; i < reps; ++i) {
    Doc scratch(1);
    auto start = std::chrono::steady_clock::now();
    apply_update_bytes(scratch, bytes);
    best = std::min(best, seconds_since(start));
  }
  const size_t rss_before = resident_bytes();
  Doc doc(1);
  auto start = std::chrono::steady_clock::now();
  const std::string error = apply_update_bytes(doc, bytes);
  const double elapsed = std::min(best, seconds_since(start));
  if (!error.empty()) {
    std::fprintf(stderr, "load: %s\n", error.c_str());
    return 1;
  }
  report("load", doc, elapsed, rss_before);
  return 0;
}

int run_appends(long count) {
  Doc doc(1);
  TextRef text = doc.get_or_create_text("text");
  size_t update_bytes = 0;
  doc.observe_updates([&](const std::string& update, const Transaction&) { update_bytes += update.size(); });
  auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < count; ++i) {
    auto txn = doc.transact();
    text.insert(*txn, text.length(), "a");
  }
  const double elapsed = seconds_since(start);
  std::printf("{\"scenario\":\"appends\",\"seconds\":%.6f,\"updates_bytes\":%zu,\"length\":%llu}\n", elapsed,
              update_bytes, static_cast<unsigned long long>(text.length()));
  return 0;
}

// The formatting of run i: every attribute of a run style, some of them
// cleared, varied so that neighbouring runs differ in a few keys. The Python
// side of bench/bench_crdt.py builds the same values.
Attrs story_run_attribute(long i, int key) {
  auto number = [](double v) { return Any::number(v); };
  auto text = [](const char* v) { return Any::string(v); };
  switch (key) {
    case 0: return {{"bold", i % 3 == 0 ? Any::boolean(true) : i % 3 == 1 ? Any::null() : Any::boolean(false)}};
    case 1: return {{"italic", i % 4 == 1 ? Any::boolean(true) : Any::null()}};
    case 2: return {{"fontSize", i % 5 == 0 ? Any::null() : number(12 + (i % 3) * 2)}};
    case 3: return {{"color", text(i % 2 ? "FF0000" : "1F3864")}};
    case 4: return {{"fontFamily", text(i % 7 == 0 ? "Arial" : "Calibri")}};
    case 5: return {{"underline", i % 6 == 0 ? text("sng") : Any::null()}};
    case 6: return {{"spacing", i % 10 == 0 ? number(1.5) : Any::null()}};
    case 7: return {{"baseline", i % 9 == 0 ? number(30) : Any::null()}};
    default: return {{"caps", i % 8 == 0 ? text("all") : Any::null()}};
  }
}

// A text body written the way a deck's story is: per run a plain insert at
// the end and nine one-key format operations over it, per paragraph an
// embedded map with no formatting, all in one transaction.
int run_story(long runs, long runs_per_paragraph) {
  Doc doc(1);
  TextRef story;
  auto start = std::chrono::steady_clock::now();
  {
    auto txn = doc.transact();
    story = doc.get_or_create_map("stories").set_text(*txn, "story");
    const Attrs no_attributes;
    for (long i = 0; i < runs; ++i) {
      const uint64_t at = story.length();
      story.insert(*txn, at, "run " + std::to_string(i) + " ");
      const uint64_t units = story.length() - at;
      for (int key = 0; key < 9; ++key) story.format(*txn, at, units, story_run_attribute(i, key));
      if ((i + 1) % runs_per_paragraph == 0 || i + 1 == runs) {
        MapRef mark = story.insert_embed_map(*txn, story.length(), &no_attributes);
        mark.set(*txn, "_kind", Any::string("pilcrow"));
        mark.set(*txn, "level", Any::number(0));
      }
    }
  }
  const double elapsed = seconds_since(start);
  const std::string update = encode_state_as_update(doc);
  std::printf("{\"scenario\":\"story\",\"seconds\":%.6f,\"update_bytes\":%zu,\"length\":%llu,\"blocks\":%zu}\n",
              elapsed, update.size(), static_cast<unsigned long long>(story.length()), doc.block_count());
  return 0;
}

// One paragraph of identically formatted runs, written as a deck's story
// writer writes each run (a plain insert at the end and nine one-key format
// operations), in one transaction. The Python side of bench/bench_crdt.py
// writes the same runs with the peer.
int run_identical(long runs) {
  static const char* const keys[] = {"bold",      "italic",  "fontSize", "color", "fontFamily",
                                     "underline", "spacing", "baseline", "caps"};
  const Any values[] = {Any::boolean(true), Any::null(), Any::number(18), Any::string("1F3864"),
                        Any::string("Calibri"), Any::null(), Any::null(), Any::null(), Any::null()};
  Doc doc(1);
  TextRef story;
  auto start = std::chrono::steady_clock::now();
  {
    auto txn = doc.transact();
    story = doc.get_or_create_map("stories").set_text(*txn, "story");
    for (long i = 0; i < runs; ++i) {
      const uint64_t at = story.length();
      story.insert(*txn, at, "same ");
      const uint64_t units = story.length() - at;
      for (int key = 0; key < 9; ++key) story.format(*txn, at, units, Attrs{{keys[key], values[key]}});
    }
  }
  const double elapsed = seconds_since(start);
  const std::string update = encode_state_as_update(doc);
  std::printf("{\"scenario\":\"identical\",\"seconds\":%.6f,\"update_bytes\":%zu,\"length\":%llu,"
              "\"steps\":%llu}\n",
              elapsed, update.size(), static_cast<unsigned long long>(story.length()),
              static_cast<unsigned long long>(doc.position_steps()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_crdt trace|load|appends|story|identical <arg>...\n");
    return 2;
  }
  const std::string mode = argv[1];
  if (mode == "trace") return run_trace(argv[2], argc > 3 ? std::stoull(argv[3]) : 1);
  if (mode == "load") return run_load(argv[2], argc > 3 ? std::stoi(argv[3]) : 1);
  if (mode == "appends") return run_appends(std::stol(argv[2]));
  if (mode == "story" && argc > 3) return run_story(std::stol(argv[2]), std::max(1L, std::stol(argv[3])));
  if (mode == "identical") return run_identical(std::stol(argv[2]));
  return 2;
}
