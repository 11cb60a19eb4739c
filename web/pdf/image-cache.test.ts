import { beforeEach, describe, expect, it, vi } from "vitest";
import { cacheKeys, loadCompanyImage, type ImageCacheDeps } from "./image-cache";

const PNG = "data:image/png;base64,iVBORw0KGgo=";
const WEBP_BYTES = "RIFF....WEBPVP8 ";

function storage() {
  const map = new Map<string, string>();
  return {
    map,
    getItem: (k: string) => map.get(k) ?? null,
    setItem: (k: string, v: string) => void map.set(k, v),
    removeItem: (k: string) => void map.delete(k),
  };
}

type Answer = { type: string; body: string; status?: number } | "offline";

function deps(answer: Answer, store = storage()) {
  const fetch = vi.fn(async () => {
    if (answer === "offline") throw new TypeError("Failed to fetch");
    return {
      ok: (answer.status ?? 200) < 300,
      blob: async () => new Blob([answer.body], { type: answer.type }),
    } as unknown as Response;
  });
  const decode = vi.fn(async (dataUrl: string) => {
    if (dataUrl.includes("text/plain")) throw new Error("Not an image");
    return { width: 120, height: 60, toPng: () => PNG };
  });
  const d: ImageCacheDeps = { fetch, storage: store, decode };
  return { d, fetch, store };
}

function seed(store: ReturnType<typeof storage>, kind: "logo" | "signature", values: string[]) {
  const keys = cacheKeys(kind);
  const [url, image, company] = values;
  store.setItem(keys.url, url ?? "");
  store.setItem(keys.image, image ?? "");
  store.setItem(keys.dims, JSON.stringify({ w: 40, h: 20 }));
  store.setItem(keys.company, company ?? "");
}

describe("company image cache", () => {
  let store: ReturnType<typeof storage>;
  beforeEach(() => {
    store = storage();
  });

  it("answers nothing without an address and fetches nothing", async () => {
    const { d, fetch } = deps({ type: "image/png", body: "x" });
    expect(await loadCompanyImage("logo", null, "a", d)).toBeNull();
    expect(fetch).not.toHaveBeenCalled();
  });

  it("uses this company's cached image for the same address without fetching", async () => {
    seed(store, "logo", ["https://x/logo.png", PNG, "a"]);
    const { d, fetch } = deps({ type: "image/png", body: "x" }, store);
    expect(await loadCompanyImage("logo", "https://x/logo.png", "a", d)).toEqual({
      dataUrl: PNG,
      width: 40,
      height: 20,
    });
    expect(fetch).not.toHaveBeenCalled();
  });

  it("re-encodes a WebP logo as PNG, caches it, and uses the cached PNG offline", async () => {
    const online = deps({ type: "image/webp", body: WEBP_BYTES }, store);
    const image = await loadCompanyImage("logo", "https://x/logo.webp", "a", online.d);
    expect(image).toEqual({ dataUrl: PNG, width: 120, height: 60 });
    expect(store.map.get("lumeno_logo_base64")).toBe(PNG);
    expect(store.map.get("lumeno_logo_dims")).toBe('{"w":120,"h":60}');
    expect(store.map.get("lumeno_logo_company")).toBe("a");

    const offline = deps("offline", store);
    expect(await loadCompanyImage("logo", "https://x/new-logo.png", "a", offline.d)).toEqual(image);
  });

  it.each([
    ["logo", "lumeno_logo"],
    ["signature", "lumeno_sig"],
  ] as const)("never draws another company's cached %s offline", async (kind, prefix) => {
    seed(store, kind, ["https://x/a.png", PNG, "company-a"]);
    const { d } = deps("offline", store);
    expect(await loadCompanyImage(kind, "https://x/b.png", "company-b", d)).toBeNull();
    expect(await loadCompanyImage(kind, "https://x/a.png", "company-b", d)).toBeNull();
    expect(store.map.get(`${prefix}_base64`)).toBe(PNG);
  });

  it.each([
    ["a refused answer", { type: "image/png", body: "x", status: 404 }],
    ["a body that is no image", { type: "text/plain", body: "<html>" }],
    ["no connection and nothing cached", "offline"],
  ] as const)("leaves the image out on %s", async (_, answer) => {
    const { d } = deps(answer as Answer, store);
    expect(await loadCompanyImage("signature", "https://x/s.png", "a", d)).toBeNull();
  });

  it("still answers the image when storage refuses to keep it", async () => {
    const full = {
      ...storage(),
      setItem: () => {
        throw new DOMException("full", "QuotaExceededError");
      },
    };
    const { d } = deps({ type: "image/png", body: "png" }, full);
    const image = await loadCompanyImage("logo", "https://x/l.png", "a", d);
    expect(image?.dataUrl.startsWith("data:image/png")).toBe(true);
  });

  it("drops a cached logo of another format before fetching, but keeps a signature's", async () => {
    seed(store, "logo", ["https://x/l", "data:image/gif;base64,R0lG", "a"]);
    seed(store, "signature", ["https://x/s", "data:image/gif;base64,R0lG", "a"]);
    const { d, fetch } = deps({ type: "image/png", body: "x", status: 500 }, store);
    expect(await loadCompanyImage("logo", "https://x/l", "a", d)).toBeNull();
    expect(await loadCompanyImage("signature", "https://x/s", "a", d)).toBeNull();
    expect(fetch).toHaveBeenCalledTimes(2);
    expect(store.map.has("lumeno_logo_base64")).toBe(false);
    expect(store.map.get("lumeno_sig_base64")).toBe("data:image/gif;base64,R0lG");
  });
});
