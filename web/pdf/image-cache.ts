import type { PdfImage } from "./render-model";

/**
 * The company logo and signature, kept on the device so that documents still render offline.
 * Each company's images live in IndexedDB ("lumeno-images"), one record per company and image
 * with its address, its data URL and its natural size: local storage's quota of a few megabytes
 * is less than two large images, and an image cached for one company is never drawn on another's
 * documents. Entries that older versions left in local storage are moved over once.
 */
export type ImageKind = "logo" | "signature";

/** One cached image: the address it came from, its data URL and its natural size. */
export interface CachedImage {
  url: string;
  dataUrl: string;
  width: number;
  height: number;
}

/** Where the images are kept, per company. Any operation may reject; callers carry on without. */
export interface ImageStore {
  get(companyId: string, kind: ImageKind): Promise<CachedImage | null>;
  put(companyId: string, kind: ImageKind, image: CachedImage): Promise<void>;
  remove(companyId: string, kind: ImageKind): Promise<void>;
}

/** What an image needs from the page: its natural size, and a PNG copy for other formats. */
export interface DecodedImage {
  width: number;
  height: number;
  /** The image re-encoded as a PNG data URL, or null when that fails. */
  toPng: () => string | null;
}

export interface ImageCacheDeps {
  fetch: (url: string) => Promise<Response>;
  store: ImageStore;
  /** Local storage, read once for the entries older versions kept there. */
  legacy: Pick<Storage, "getItem" | "removeItem"> | null;
  /** Loads a data URL as an image; rejects when it is no image. */
  decode: (dataUrl: string) => Promise<DecodedImage>;
}

const IMAGES_DB = "lumeno-images";
const IMAGES_STORE = "images";

function request<T>(req: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error ?? new Error("IndexedDB request failed"));
  });
}

function done(tx: IDBTransaction): Promise<void> {
  return new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error ?? new Error("IndexedDB transaction failed"));
    tx.onabort = () => reject(tx.error ?? new Error("IndexedDB transaction aborted"));
  });
}

function isCachedImage(value: unknown): value is CachedImage {
  const v = value as Partial<CachedImage> | null | undefined;
  return (
    typeof v?.url === "string" &&
    typeof v.dataUrl === "string" &&
    typeof v.width === "number" &&
    typeof v.height === "number"
  );
}

/** The images in an IndexedDB database of their own, keyed by company and kind. */
export function idbImageStore(factory?: IDBFactory): ImageStore {
  let opened: Promise<IDBDatabase> | null = null;
  const open = (): Promise<IDBDatabase> => {
    opened ??= new Promise<IDBDatabase>((resolve, reject) => {
      const idb = factory ?? (globalThis.indexedDB as IDBFactory | undefined);
      if (!idb) throw new Error("No IndexedDB here");
      const req = idb.open(IMAGES_DB, 1);
      req.onupgradeneeded = () => req.result.createObjectStore(IMAGES_STORE);
      req.onsuccess = () => {
        const db = req.result;
        // Another page upgrading the database gets it; this page opens it anew when next needed.
        db.onversionchange = () => {
          db.close();
          opened = null;
        };
        resolve(db);
      };
      req.onerror = () => reject(req.error ?? new Error("Cannot open the image cache"));
      req.onblocked = () => reject(new Error("The image cache is blocked"));
    }).catch((error: unknown) => {
      opened = null;
      throw error;
    });
    return opened;
  };
  const write = async (action: (store: IDBObjectStore) => void) => {
    const tx = (await open()).transaction(IMAGES_STORE, "readwrite");
    action(tx.objectStore(IMAGES_STORE));
    await done(tx);
  };
  return {
    async get(companyId, kind) {
      const tx = (await open()).transaction(IMAGES_STORE, "readonly");
      const value: unknown = await request(tx.objectStore(IMAGES_STORE).get([companyId, kind]));
      return isCachedImage(value) ? value : null;
    },
    put: (companyId, kind, image) =>
      write((store) => {
        store.put({ ...image }, [companyId, kind]);
      }),
    remove: (companyId, kind) =>
      write((store) => {
        store.delete([companyId, kind]);
      }),
  };
}

/** The local storage keys older versions kept an image under. */
export const legacyKeys = (kind: ImageKind) => {
  const p = kind === "logo" ? "lumeno_logo" : "lumeno_sig";
  return { url: `${p}_url`, image: `${p}_base64`, dims: `${p}_dims`, company: `${p}_company` };
};

function readDims(raw: string | null): { w: number; h: number } | null {
  if (!raw) return null;
  try {
    const value = JSON.parse(raw) as { w?: unknown; h?: unknown };
    return typeof value.w === "number" && typeof value.h === "number"
      ? { w: value.w, h: value.h }
      : null;
  } catch {
    return null;
  }
}

async function moveLegacyImages(deps: ImageCacheDeps): Promise<void> {
  const storage = deps.legacy;
  if (!storage) return;
  for (const kind of ["logo", "signature"] as const) {
    const keys = legacyKeys(kind);
    try {
      const url = storage.getItem(keys.url);
      const dataUrl = storage.getItem(keys.image);
      const dims = readDims(storage.getItem(keys.dims));
      const company = storage.getItem(keys.company);
      // An entry that names no company cannot be given to one: it is dropped.
      if (url !== null && dataUrl !== null && dims !== null && company !== null && company !== "")
        await deps.store.put(company, kind, { url, dataUrl, width: dims.w, height: dims.h });
      for (const key of Object.values(keys)) storage.removeItem(key);
    } catch {
      // Kept where it is; the next start tries again.
    }
  }
}

// The move runs once per store (so once per page with the default store), before the first read.
const moved = new WeakMap<ImageStore, Promise<void>>();

function movedOnce(deps: ImageCacheDeps): Promise<void> {
  let move = moved.get(deps.store);
  if (!move) {
    move = moveLegacyImages(deps);
    moved.set(deps.store, move);
  }
  return move;
}

const isStoredKind = (dataUrl: string, kind: ImageKind): boolean =>
  dataUrl.startsWith("data:image/png") ||
  dataUrl.startsWith("data:image/jpeg") ||
  (kind === "logo" && dataUrl.startsWith("data:image/jpg"));

const isDrawable = (dataUrl: string): boolean =>
  dataUrl.startsWith("data:image/png") ||
  dataUrl.startsWith("data:image/jpeg") ||
  dataUrl.startsWith("data:image/jpg");

const asPdfImage = (image: CachedImage): PdfImage => ({
  dataUrl: image.dataUrl,
  width: image.width,
  height: image.height,
});

async function quietly<T>(action: () => Promise<T>, fallback: T): Promise<T> {
  try {
    return await action();
  } catch {
    // A full, refused or missing store never stops a document from rendering.
    return fallback;
  }
}

function blobToDataUrl(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error("Could not read the image"));
    reader.readAsDataURL(blob);
  });
}

/** The page's own image decoder: an image element, and a canvas for re-encoding. */
export function browserDecode(dataUrl: string): Promise<DecodedImage> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () =>
      resolve({
        width: image.naturalWidth,
        height: image.naturalHeight,
        toPng: () => {
          try {
            const canvas = document.createElement("canvas");
            canvas.width = image.naturalWidth;
            canvas.height = image.naturalHeight;
            const context = canvas.getContext("2d");
            if (!context) return null;
            context.drawImage(image, 0, 0);
            return canvas.toDataURL("image/png");
          } catch {
            return null;
          }
        },
      });
    image.onerror = () => reject(new Error("Not an image"));
    image.src = dataUrl;
  });
}

let pageStore: ImageStore | null = null;

export function defaultImageCacheDeps(): ImageCacheDeps {
  pageStore ??= idbImageStore();
  return {
    fetch: (url) => fetch(url),
    store: pageStore,
    legacy: typeof localStorage === "undefined" ? null : localStorage,
    decode: browserDecode,
  };
}

/**
 * The image at `url` for `companyId`: from the cache when it holds this address for this company,
 * otherwise fetched, normalised to PNG or JPEG and cached. Without a connection the company's
 * cached image is used whatever address it came from. Any failure answers null.
 */
export async function loadCompanyImage(
  kind: ImageKind,
  url: string | null | undefined,
  companyId: string | null | undefined,
  overrides: Partial<ImageCacheDeps> = {},
): Promise<PdfImage | null> {
  if (!url) return null;
  const deps: ImageCacheDeps = { ...defaultImageCacheDeps(), ...overrides };
  const owner = companyId ?? "";
  const { store } = deps;
  await movedOnce(deps);
  const stored = await quietly(() => store.get(owner, kind), null);

  if (stored?.url === url) {
    if (isStoredKind(stored.dataUrl, kind)) return asPdfImage(stored);
    if (kind === "logo") await quietly(() => store.remove(owner, kind), undefined);
  }

  let response: Response;
  try {
    response = await deps.fetch(url);
  } catch {
    // Offline: this company's last image, whatever address it came from.
    return stored && isDrawable(stored.dataUrl) ? asPdfImage(stored) : null;
  }
  if (!response.ok) return null;

  let image: CachedImage;
  try {
    const fetched = await blobToDataUrl(await response.blob());
    const decoded = await deps.decode(fetched);
    const dataUrl = isDrawable(fetched) ? fetched : (decoded.toPng() ?? fetched);
    image = { url, dataUrl, width: decoded.width, height: decoded.height };
  } catch {
    return null;
  }
  await quietly(() => store.put(owner, kind, image), undefined);
  return asPdfImage(image);
}

/** Starts caching a company's images in the background, so they are there before going offline. */
export function warmCompanyImages(company: {
  id?: string | null;
  logoUrl?: string | null;
  signatureUrl?: string | null;
}): void {
  if (typeof window === "undefined" || typeof indexedDB === "undefined") return;
  if (company.logoUrl) void loadCompanyImage("logo", company.logoUrl, company.id ?? null);
  if (company.signatureUrl)
    void loadCompanyImage("signature", company.signatureUrl, company.id ?? null);
}
