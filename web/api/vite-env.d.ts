/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** The service base URL; see `base-url.ts` for the default. */
  readonly VITE_API_BASE_URL?: string;
}
