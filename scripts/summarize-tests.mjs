// Adds up the results of every suite (CTest's JUnit file and Vitest's JSON files) and prints the
// closing line "N passed, N failed". Usage: node summarize-tests.mjs RESULTS_DIR FAILED_STAGES
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";

const [dir, failedStagesArg = "0"] = process.argv.slice(2);
const totals = { passed: 0, failed: 0, skipped: 0 };
const lines = [];

function addCtest(file) {
  if (!existsSync(file)) return;
  const xml = readFileSync(file, "utf8");
  const attr = (name) => Number((xml.match(new RegExp(`<testsuite[^>]*\\s${name}="(\\d+)"`)) ?? [])[1] ?? 0);
  const tests = attr("tests");
  const failed = attr("failures") + attr("errors");
  const skipped = attr("skipped") + attr("disabled");
  const passed = tests - failed - skipped;
  lines.push(`C++ (CTest): ${passed} passed, ${failed} failed, ${skipped} skipped`);
  totals.passed += passed;
  totals.failed += failed;
  totals.skipped += skipped;
}

function addVitest(file, label) {
  if (!existsSync(file)) return;
  const report = JSON.parse(readFileSync(file, "utf8"));
  const passed = report.numPassedTests ?? 0;
  const failed = (report.numFailedTests ?? 0) + (report.numFailedTestSuites ?? 0);
  const skipped = (report.numPendingTests ?? 0) + (report.numTodoTests ?? 0);
  lines.push(`${label}: ${passed} passed, ${failed} failed, ${skipped} skipped`);
  totals.passed += passed;
  totals.failed += failed;
  totals.skipped += skipped;
}

addCtest(join(dir, "ctest.xml"));
addVitest(join(dir, "vitest.json"), "client (Vitest)");
addVitest(join(dir, "e2e.json"), "end-to-end (Chromium)");
// A stage that failed without producing results (lint, build) still counts as a failure.
const stageFailures = Number(failedStagesArg);
if (stageFailures > 0 && totals.failed === 0) totals.failed = stageFailures;

for (const line of lines) console.log(line);
console.log(`${totals.passed} passed, ${totals.failed} failed, ${totals.skipped} skipped`);
