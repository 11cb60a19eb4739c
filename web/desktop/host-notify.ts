/** How the desktop reactions tell the user something; the app shell passes its toasts. */
export interface HostNotify {
  success(text: string): void;
  info(text: string): void;
  error(text: string): void;
}
