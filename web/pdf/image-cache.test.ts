import "fake-indexeddb/auto";
import { IDBFactory } from "fake-indexeddb";
import { beforeEach, describe, expect, it, vi } from "vitest";
import {
  idbImageStore,
  legacyKeys,
  loadCompanyImage,
  type ImageCacheDeps,
  type ImageKind,
  type ImageStore,
} from "./image-cache";

const PNG = "data:image/png;base64,iVBORw0KGgo=";
const WEBP_BYTES = "RIFF....WEBPVP8 ";

type Answer = { type: string; body: BlobPart; status?: number } | "offline";

function deps(answer: Answer, store: ImageStore) {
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
  const d: Partial<ImageCacheDeps> = { fetch, store, legacy: null, decode };
  return { d, fetch };
}

async function seed(
  store: ImageStore,
  kind: ImageKind,
  url: string,
  dataUrl: string,
  company: string,
) {
  await store.put(company, kind, { url, dataUrl, width: 40, height: 20 });
}

describe("company image cache", () => {
  let store: ImageStore;
  beforeEach(() => {
    store = idbImageStore(new IDBFactory());
  });

  it("answers nothing without an address and fetches nothing", async () => {
    const { d, fetch } = deps({ type: "image/png", body: "x" }, store);
    expect(await loadCompanyImage("logo", null, "a", d)).toBeNull();
    expect(fetch).not.toHaveBeenCalled();
  });

  it("uses this company's cached image for the same address without fetching", async () => {
    await seed(store, "logo", "https://x/logo.png", PNG, "a");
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
    expect(await store.get("a", "logo")).toEqual({ url: "https://x/logo.webp", ...image });

    const offline = deps("offline", store);
    expect(await loadCompanyImage("logo", "https://x/new-logo.png", "a", offline.d)).toEqual(image);
  });

  it.each(["logo", "signature"] as const)(
    "never draws another company's cached %s offline",
    async (kind) => {
      await seed(store, kind, "https://x/a.png", PNG, "company-a");
      const { d } = deps("offline", store);
      expect(await loadCompanyImage(kind, "https://x/b.png", "company-b", d)).toBeNull();
      expect(await loadCompanyImage(kind, "https://x/a.png", "company-b", d)).toBeNull();
      expect((await store.get("company-a", kind))?.dataUrl).toBe(PNG);
    },
  );

  it.each([
    ["a refused answer", { type: "image/png", body: "x", status: 404 }],
    ["a body that is no image", { type: "text/plain", body: "<html>" }],
    ["no connection and nothing cached", "offline"],
  ] as const)("leaves the image out on %s", async (_, answer) => {
    const { d } = deps(answer as Answer, store);
    expect(await loadCompanyImage("signature", "https://x/s.png", "a", d)).toBeNull();
  });

  it("still answers the image when the store refuses to keep it", async () => {
    const refusing: ImageStore = {
      get: () => Promise.reject(new DOMException("gone", "InvalidStateError")),
      put: () => Promise.reject(new DOMException("full", "QuotaExceededError")),
      remove: () => Promise.reject(new DOMException("gone", "InvalidStateError")),
    };
    const { d } = deps({ type: "image/png", body: "png" }, refusing);
    const image = await loadCompanyImage("logo", "https://x/l.png", "a", d);
    expect(image?.dataUrl.startsWith("data:image/png")).toBe(true);
  });

  it("drops a cached logo of another format before fetching, but keeps a signature's", async () => {
    await seed(store, "logo", "https://x/l", "data:image/gif;base64,R0lG", "a");
    await seed(store, "signature", "https://x/s", "data:image/gif;base64,R0lG", "a");
    const { d, fetch } = deps({ type: "image/png", body: "x", status: 500 }, store);
    expect(await loadCompanyImage("logo", "https://x/l", "a", d)).toBeNull();
    expect(await loadCompanyImage("signature", "https://x/s", "a", d)).toBeNull();
    expect(fetch).toHaveBeenCalledTimes(2);
    expect(await store.get("a", "logo")).toBeNull();
    expect((await store.get("a", "signature"))?.dataUrl).toBe("data:image/gif;base64,R0lG");
  });
});

describe("large images and more than one company", () => {
  const MIB = 1024 * 1024;
  const twoMiB = (fill: number) => new Uint8Array(2 * MIB).fill(fill);

  // Only the network and the image decoder are stand-ins: the images go to the page's own store.
  function network(bodies: Record<string, Uint8Array>, online: () => boolean) {
    return {
      fetch: vi.fn(async (url: string) => {
        if (!online()) throw new TypeError("Failed to fetch");
        const body = bodies[url];
        return {
          ok: body !== undefined,
          blob: async () => new Blob([body as BlobPart], { type: "image/png" }),
        } as unknown as Response;
      }),
      decode: async () => ({ width: 800, height: 400, toPng: () => null }),
    };
  }

  it("keeps a 2 MiB logo and a 2 MiB signature for each company and draws them offline", async () => {
    let online = true;
    const net = network(
      {
        "https://x/a-logo.png": twoMiB(1),
        "https://x/a-sig.png": twoMiB(2),
        "https://x/b-logo.png": twoMiB(3),
        "https://x/b-sig.png": twoMiB(4),
      },
      () => online,
    );
    const load = (kind: ImageKind, url: string, company: string) =>
      loadCompanyImage(kind, url, company, { fetch: net.fetch, decode: net.decode });
    const fetched = {
      aLogo: await load("logo", "https://x/a-logo.png", "big-a"),
      aSig: await load("signature", "https://x/a-sig.png", "big-a"),
      bLogo: await load("logo", "https://x/b-logo.png", "big-b"),
      bSig: await load("signature", "https://x/b-sig.png", "big-b"),
    };
    for (const image of Object.values(fetched)) {
      expect(image?.dataUrl.length).toBeGreaterThan(2 * MIB);
    }

    online = false;
    expect(await load("logo", "https://x/a-logo.png", "big-a")).toEqual(fetched.aLogo);
    expect(await load("signature", "https://x/a-sig.png", "big-a")).toEqual(fetched.aSig);
    expect(await load("logo", "https://x/b-logo.png", "big-b")).toEqual(fetched.bLogo);
    expect(await load("signature", "https://x/b-sig.png", "big-b")).toEqual(fetched.bSig);
    expect(fetched.aLogo).not.toEqual(fetched.bLogo);
  });

  it("moves the images older versions kept in local storage once, then removes them", async () => {
    const store = idbImageStore(new IDBFactory());
    const put = (kind: ImageKind, values: Record<string, string>) => {
      const keys = legacyKeys(kind);
      for (const [name, value] of Object.entries(values))
        localStorage.setItem(keys[name as keyof typeof keys], value);
    };
    put("logo", {
      url: "https://x/old-logo.png",
      image: PNG,
      dims: '{"w":40,"h":20}',
      company: "moved-a",
    });
    // Cached before images named their company: it cannot be given to one.
    put("signature", { url: "https://x/old-sig.png", image: PNG, dims: '{"w":40,"h":20}' });
    const offline = network({}, () => false);
    const d = { ...offline, store, legacy: localStorage };

    expect(await loadCompanyImage("logo", "https://x/old-logo.png", "moved-a", d)).toEqual({
      dataUrl: PNG,
      width: 40,
      height: 20,
    });
    expect(await loadCompanyImage("signature", "https://x/old-sig.png", "moved-a", d)).toBeNull();
    for (const kind of ["logo", "signature"] as const) {
      for (const key of Object.values(legacyKeys(kind)))
        expect(localStorage.getItem(key)).toBeNull();
    }
    expect(await store.get("moved-a", "logo")).toEqual({
      url: "https://x/old-logo.png",
      dataUrl: PNG,
      width: 40,
      height: 20,
    });
    expect(await store.get("", "signature")).toBeNull();
  });
});
