// Response times of the entity lists on a filled company: starts lumeno-server on a fresh SQLite
// data folder (or LUMENO_DATABASE_URL), loads PARTIES parties and as many documents through
// /sync/push, then times the list calls a screen makes (first page by name, a name search, a
// document search over the joined party names, a filtered page deep in the list).
// Prints the median and the slowest of RUNS calls of each, in milliseconds.
//
//   node server/bench/record_lists.mjs [path/to/lumeno-server] [PARTIES] [RUNS]
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const [binary = "build/server/lumeno-server", parties = "10000", runs = "20"] =
  process.argv.slice(2);
const dataDir = mkdtempSync(join(tmpdir(), "lumeno-list-bench-"));
const args = ["--port", "0", "--address", "127.0.0.1", "--data-dir", dataDir];
if (process.env.LUMENO_DATABASE_URL) args.push("--database", process.env.LUMENO_DATABASE_URL);
const server = spawn(binary, args, { stdio: ["ignore", "pipe", "pipe"] });
const base = await new Promise((resolve, reject) => {
  let log = "";
  const onData = (chunk) => {
    log += chunk;
    const found = /listening on (http:\/\/[^\s]+)/.exec(log);
    if (found) resolve(`${found[1].replace(/\/$/, "")}/api/v1`);
  };
  server.stderr.on("data", onData);
  server.stdout.on("data", onData);
  server.on("exit", () => reject(new Error(log)));
});

const session = { token: "", company: "" };
async function send(method, path, body) {
  const headers = { "Content-Type": "application/json" };
  if (session.token) headers.Authorization = `Bearer ${session.token}`;
  if (session.company) headers["X-Company-Id"] = session.company;
  const answer = await (
    await fetch(base + path, { method, headers, body: body && JSON.stringify(body) })
  ).json();
  if (!answer.success) throw new Error(`${method} ${path}: ${JSON.stringify(answer.errors)}`);
  return answer;
}

async function timed(path) {
  const times = [];
  for (let i = 0; i < Number(runs); i++) {
    const start = performance.now();
    await send("GET", path);
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return { median: times[times.length >> 1].toFixed(1), slowest: times.at(-1).toFixed(1) };
}

try {
  const phoneNumber = "0241234567";
  await send("POST", "/auth/send-otp", { phoneNumber, channel: "sms" });
  const otpCode = /code is (\d{6})/.exec(readFileSync(join(dataDir, "outbox.jsonl"), "utf8"))[1];
  session.token = (await send("POST", "/auth/verify-otp", { phoneNumber, otpCode })).data
    .accessToken;
  session.company = (await send("POST", "/companies", { name: "Bench" })).data.id;

  const at = "2026-03-01T09:00:00.000Z";
  const changes = [];
  for (let i = 0; i < Number(parties); i++) {
    const name = `Customer ${String(i).padStart(6, "0")} ${i % 7 === 0 ? "Mensah" : "Owusu"}`;
    changes.push({
      entityType: "party",
      entityId: `p${i}`,
      operation: "create",
      payload: { name, type: "Customer", createdAt: at, updatedAt: at },
    });
    changes.push({
      entityType: "invoice",
      entityId: `d${i}`,
      operation: "create",
      payload: {
        documentType: "SaleInvoice",
        invoiceNumber: `INV-${String(i).padStart(6, "0")}`,
        partyId: `p${i}`,
        invoiceDate: `2026-0${1 + (i % 9)}-15`,
        createdByUserId: "",
        createdAt: at,
        updatedAt: at,
      },
    });
  }
  for (let i = 0; i < changes.length; i += 50) {
    await send("POST", "/sync/push", { deviceId: "bench", changes: changes.slice(i, i + 50) });
  }
  const results = {
    "GET /parties (first page by name)": await timed("/parties?page=1&pageSize=20"),
    "GET /parties?search=mensah": await timed("/parties?search=mensah"),
    "GET /invoices?search=mensah (joined names)": await timed("/invoices?search=mensah"),
    "GET /invoices?status=Draft&fromDate=2026-03-01 page 50": await timed(
      "/invoices?status=Draft&fromDate=2026-03-01&page=50",
    ),
  };
  console.log(`${parties} parties and ${parties} documents, ${runs} calls each (ms):`);
  console.table(results);
} finally {
  server.kill("SIGTERM");
  rmSync(dataDir, { recursive: true, force: true });
}
