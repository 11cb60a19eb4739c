// Push and pull throughput of the sync calls: starts lumeno-server on a fresh SQLite data folder
// (or LUMENO_DATABASE_URL), signs in through the outbox, pushes COUNT parties in batches of 50
// (the client's batch size) and pulls them all back page by page. Prints changes per second and
// the service's own CPU time per change (from /proc), which does not depend on what else the
// machine is doing.
//
//   node server/bench/sync_push_pull.mjs [path/to/lumeno-server] [COUNT]
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const binary = process.argv[2] ?? "build/server/lumeno-server";
const count = Number(process.argv[3] ?? 20000);
const dataDir = mkdtempSync(join(tmpdir(), "lumeno-sync-bench-"));
const server = spawn(
  binary,
  [
    "--port",
    "0",
    "--address",
    "127.0.0.1",
    "--data-dir",
    dataDir,
    ...(process.env.LUMENO_DATABASE_URL
      ? ["--database", process.env.LUMENO_DATABASE_URL]
      : []),
  ],
  {
    stdio: ["ignore", "pipe", "pipe"],
  },
);
const port = await new Promise((resolve, reject) => {
  let text = "";
  const seen = (chunk) => {
    text += chunk;
    const m = /listening on http:\/\/[^:]+:(\d+)/.exec(text);
    if (m) resolve(Number(m[1]));
  };
  server.stdout.on("data", seen);
  server.stderr.on("data", seen);
  server.on("exit", () => reject(new Error(`server exited: ${text}`)));
});

// User plus system CPU time of the service so far, in milliseconds.
function serviceCpuMs() {
  const fields = readFileSync(`/proc/${server.pid}/stat`, "utf8").split(") ")[1].split(" ");
  return ((Number(fields[11]) + Number(fields[12])) * 1000) / 100;
}

async function call(path, body, token, company) {
  const headers = { "Content-Type": "application/json" };
  if (token) headers.Authorization = `Bearer ${token}`;
  if (company) headers["X-Company-Id"] = company;
  const res = await fetch(`http://127.0.0.1:${port}/api/v1${path}`, {
    method: "POST",
    headers,
    body: JSON.stringify(body),
  });
  const json = await res.json();
  if (!json.success) throw new Error(`${path}: ${JSON.stringify(json.errors)}`);
  return json.data;
}

try {
  const phone = "0241234567";
  await call("/auth/send-otp", { phoneNumber: phone, channel: "sms" });
  const outbox = readFileSync(join(dataDir, "outbox.jsonl"), "utf8");
  const code = /code is (\d{6})/.exec(outbox)[1];
  const { accessToken } = await call("/auth/verify-otp", {
    phoneNumber: phone,
    otpCode: code,
  });
  const { id: company } = await call(
    "/companies",
    { name: "Bench" },
    accessToken,
  );

  const at = new Date().toISOString();
  let cpu = serviceCpuMs();
  let start = performance.now();
  for (let i = 0; i < count; i += 50) {
    const changes = [];
    for (let j = i; j < Math.min(i + 50, count); j++) {
      changes.push({
        entityType: "party",
        entityId: `00000000-0000-4000-8000-${String(j).padStart(12, "0")}`,
        operation: "create",
        payload: {
          name: `Customer ${j}`,
          type: "Customer",
          phone: "0241234567",
        },
        clientTimestamp: at,
      });
    }
    const { accepted } = await call(
      "/sync/push",
      { deviceId: "bench", changes },
      accessToken,
      company,
    );
    if (accepted.length !== changes.length)
      throw new Error("a change was rejected");
  }
  const pushSeconds = (performance.now() - start) / 1000;
  const pushCpuMs = serviceCpuMs() - cpu;
  cpu = serviceCpuMs();

  start = performance.now();
  let since = 0;
  let pulled = 0;
  for (;;) {
    const page = await call(
      "/sync/pull",
      { deviceId: "bench", sinceVersion: since },
      accessToken,
      company,
    );
    pulled += page.changes.length;
    if (page.changes.length)
      since = page.changes[page.changes.length - 1].syncVersion;
    if (!page.hasMore) break;
  }
  const pullSeconds = (performance.now() - start) / 1000;
  const pullCpuMs = serviceCpuMs() - cpu;
  if (pulled !== count) throw new Error(`pulled ${pulled} of ${count}`);
  console.log(
    JSON.stringify({
      changes: count,
      pushPerSecond: Math.round(count / pushSeconds),
      pullPerSecond: Math.round(count / pullSeconds),
      serviceCpuMicrosecondsPerPushedChange: Math.round((pushCpuMs * 1000) / count),
      serviceCpuMicrosecondsPerPulledChange: Math.round((pullCpuMs * 1000) / count),
    }),
  );
} finally {
  server.kill("SIGTERM");
  rmSync(dataDir, { recursive: true, force: true });
}
