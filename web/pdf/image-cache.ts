import type { PdfImage } from "./render-model";

/**
 * The company logo and signature, kept in local storage so that documents still render when the
 * device is offline. Each image keeps its address, its data URL, its natural size and the
 * company it belongs to; an image cached for one company is never drawn on another's documents.
 */
export type ImageKind = "logo" | "signature";

const PREFIX: Record<ImageKind, string> = { logo: "lumeno_logo", signature: "lumeno_sig" };

export const cacheKeys = (kind: ImageKind) => {
  const p = PREFIX[kind];
  return {
    url: `${p}_url`,
    image: `${p}_base64`,
    dims: `${p}_dims`,
    company: `${p}_company`,
  };
};

/** What an image needs from the page: its natural size, and a PNG copy for other formats. */
export interface DecodedImage {
  width: number;
  height: number;
  /** The image re-encoded as a PNG data URL, or null when that fails. */
  toPng: () => string | null;
}

export interface ImageCacheDeps {
  fetch: (url: string) => Promise<Response>;
  storage: Pick<Storage, "getItem" | "setItem" | "removeItem">;
  /** Loads a data URL as an image; rejects when it is no image. */
  decode: (dataUrl: string) => Promise<DecodedImage>;
}

const isStoredKind = (dataUrl: string, kind: ImageKind): boolean =>
  dataUrl.startsWith("data:image/png") ||
  dataUrl.startsWith("data:image/jpeg") ||
  (kind === "logo" && dataUrl.startsWith("data:image/jpg"));

const isDrawable = (dataUrl: string): boolean =>
  dataUrl.startsWith("data:image/png") ||
  dataUrl.startsWith("data:image/jpeg") ||
  dataUrl.startsWith("data:image/jpg");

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

function safely(action: () => void): void {
  try {
    action();
  } catch {
    // Full or refused storage never stops a document from rendering.
  }
}

function read(storage: ImageCacheDeps["storage"], key: string): string | null {
  try {
    return storage.getItem(key);
  } catch {
    return null;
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

export function defaultImageCacheDeps(): ImageCacheDeps {
  return {
    fetch: (url) => fetch(url),
    storage: window.localStorage,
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
  deps: ImageCacheDeps = defaultImageCacheDeps(),
): Promise<PdfImage | null> {
  if (!url) return null;
  const keys = cacheKeys(kind);
  const owner = companyId ?? "";
  const { storage } = deps;
  const storedImage = read(storage, keys.image);
  const storedDims = readDims(read(storage, keys.dims));
  const storedOwner = read(storage, keys.company);
  const ownStored = storedImage !== null && storedDims !== null && storedOwner === owner;

  if (read(storage, keys.url) === url && ownStored) {
    if (isStoredKind(storedImage, kind))
      return { dataUrl: storedImage, width: storedDims.w, height: storedDims.h };
    if (kind === "logo")
      safely(() => {
        storage.removeItem(keys.image);
        storage.removeItem(keys.dims);
      });
  }

  let response: Response;
  try {
    response = await deps.fetch(url);
  } catch {
    // Offline: this company's last image, whatever address it came from.
    return ownStored && isDrawable(storedImage)
      ? { dataUrl: storedImage, width: storedDims.w, height: storedDims.h }
      : null;
  }
  if (!response.ok) return null;

  let image: PdfImage;
  try {
    const fetched = await blobToDataUrl(await response.blob());
    const decoded = await deps.decode(fetched);
    const dataUrl = isDrawable(fetched) ? fetched : (decoded.toPng() ?? fetched);
    image = { dataUrl, width: decoded.width, height: decoded.height };
  } catch {
    return null;
  }
  safely(() => {
    storage.setItem(keys.url, url);
    storage.setItem(keys.image, image.dataUrl);
    storage.setItem(keys.dims, JSON.stringify({ w: image.width, h: image.height }));
    storage.setItem(keys.company, owner);
  });
  return image;
}

/** Starts caching a company's images in the background, so they are there before going offline. */
export function warmCompanyImages(company: {
  id?: string | null;
  logoUrl?: string | null;
  signatureUrl?: string | null;
}): void {
  if (typeof window === "undefined") return;
  if (company.logoUrl) void loadCompanyImage("logo", company.logoUrl, company.id ?? null);
  if (company.signatureUrl)
    void loadCompanyImage("signature", company.signatureUrl, company.id ?? null);
}
