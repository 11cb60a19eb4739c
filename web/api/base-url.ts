// The service base URL: one build setting, VITE_API_BASE_URL.
//
// Without the setting: inside the desktop host and on the development server the built-in
// default, a local service on port 5019. A page that the service itself served
// over http(s) (the browser mode of `scripts/run.sh`, the public store and payment pages) talks
// to the service that served it, at its own origin, so one build works on any host name.

export const DEFAULT_API_BASE_URL = "http://localhost:5019/api/v1";
export const API_PATH_PREFIX = "/api/v1";

export interface BaseUrlInputs {
  /** VITE_API_BASE_URL as built in; may be relative to the page ("/api/v1"). */
  configured: string | undefined;
  desktop: boolean;
  development: boolean;
  /** The page's origin, or null outside a page. */
  pageOrigin: string | null;
}

export function resolveBaseUrl(inputs: BaseUrlInputs): string {
  const configured = inputs.configured?.trim();
  if (configured) {
    const url = inputs.pageOrigin ? new URL(configured, inputs.pageOrigin) : new URL(configured);
    return url.href.replace(/\/+$/, "");
  }
  const servedOverHttp = inputs.pageOrigin !== null && /^https?:\/\//.test(inputs.pageOrigin);
  if (inputs.desktop || inputs.development || !servedOverHttp) return DEFAULT_API_BASE_URL;
  return `${inputs.pageOrigin}${API_PATH_PREFIX}`;
}

/** GET "/health" lives on the base URL's origin, outside "/api/v1". */
export function healthUrl(baseUrl: string): string {
  return `${new URL(baseUrl).origin}/health`;
}
