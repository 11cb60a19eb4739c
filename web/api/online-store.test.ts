// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { healthUrl } from "./base-url";
import { checkHealth } from "./health-check";
import { createOnlineStore, startOnlineMonitor, type OnlineStore } from "./online-store";
import { ContractServer } from "./testing/contract-server";

// The online monitor against a real HTTP server on loopback. Timers are fake so the
// 5 s limit and the 30 s interval pass at once; the sockets stay real.

let server: ContractServer;
let store: OnlineStore;
let platform: EventTarget;
let network: boolean;
let stop: (() => void) | null;

beforeEach(async () => {
  server = await ContractServer.start();
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval"] });
  store = createOnlineStore(true);
  platform = new EventTarget();
  network = true;
  stop = null;
});

afterEach(async () => {
  stop?.();
  vi.useRealTimers();
  await server.close();
});

function start(): void {
  const url = healthUrl(server.baseUrl);
  stop = startOnlineMonitor({
    store,
    healthCheck: () => checkHealth(url),
    hasNetwork: () => network,
    events: platform,
  });
}

const healthChecks = () => server.requestsTo("/health").length;

/** Lets real socket work happen while timers stay frozen. */
async function waitForIo(condition: () => boolean): Promise<void> {
  const deadline = performance.now() + 2_000;
  while (!condition()) {
    if (performance.now() > deadline) throw new Error("condition not met");
    await new Promise((resolve) => setImmediate(resolve));
  }
}

describe("online monitor", () => {
  it("checks at start and sets isOnline and lastChecked", async () => {
    store.setState({ isOnline: false });
    start();
    await waitForIo(() => store.getState().lastChecked !== null);
    expect(store.getState().isOnline).toBe(true);
    expect(healthChecks()).toBe(1);
    expect(server.requestsTo("/health")[0]?.headers["authorization"]).toBeUndefined();
  });

  it("sets isOnline false when the service is stopped (connection refused)", async () => {
    await server.close();
    start();
    await waitForIo(() => store.getState().lastChecked !== null);
    expect(store.getState().isOnline).toBe(false);
  });

  it("sets isOnline false when the health check times out after 5 s, and checks again at 30 s", async () => {
    server.health = "hang";
    start();
    await waitForIo(() => healthChecks() === 1);

    await vi.advanceTimersByTimeAsync(4_999);
    expect(store.getState().isOnline).toBe(true);

    await vi.advanceTimersByTimeAsync(1);
    await waitForIo(() => !store.getState().isOnline);

    server.health = "up";
    await vi.advanceTimersByTimeAsync(25_000);
    await waitForIo(() => store.getState().isOnline);
    expect(healthChecks()).toBe(2);
  });

  it("counts a non-2xx health answer as unreachable", async () => {
    server.health = "down";
    start();
    await waitForIo(() => store.getState().lastChecked !== null);
    expect(store.getState().isOnline).toBe(false);
  });

  it("sets isOnline false at once on the platform's offline event, without a check", async () => {
    network = false;
    start();
    platform.dispatchEvent(new Event("offline"));
    expect(store.getState().isOnline).toBe(false);
    expect(healthChecks()).toBe(0);
  });

  it("checks on the platform's online event", async () => {
    network = false;
    store.setState({ isOnline: false });
    start();
    network = true;
    platform.dispatchEvent(new Event("online"));
    await waitForIo(() => store.getState().isOnline);
    expect(healthChecks()).toBe(1);
  });

  it("neither checks nor changes anything while the platform reports no network", async () => {
    network = false;
    start();
    await vi.advanceTimersByTimeAsync(90_000);
    expect(healthChecks()).toBe(0);
    expect(store.getState()).toMatchObject({ isOnline: true, lastChecked: null });
  });

  it("stops listening and checking when stopped", async () => {
    start();
    await waitForIo(() => healthChecks() === 1);
    stop?.();
    platform.dispatchEvent(new Event("offline"));
    await vi.advanceTimersByTimeAsync(60_000);
    expect(healthChecks()).toBe(1);
    expect(store.getState().isOnline).toBe(true);
  });
});

describe("OnlineStore", () => {
  it("markOffline sets isOnline false and stamps lastChecked", () => {
    store.getState().markOffline();
    expect(store.getState().isOnline).toBe(false);
    expect(store.getState().lastChecked).toBeInstanceOf(Date);
  });
});
