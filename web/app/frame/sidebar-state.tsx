import { createContext, useCallback, useContext, useEffect, useState, type ReactNode } from "react";

export const SIDEBAR_COOKIE = "sidebar_state";
const SIDEBAR_COOKIE_MAX_AGE = 60 * 60 * 24 * 7;
const NARROW_QUERY = "(max-width: 767px)";

export function readSidebarCookie(cookie: string): boolean {
  const match = cookie.split(";").find((part) => part.trim().startsWith(`${SIDEBAR_COOKIE}=`));
  return match?.split("=")[1]?.trim() !== "false";
}

function writeSidebarCookie(expanded: boolean): void {
  document.cookie = `${SIDEBAR_COOKIE}=${expanded}; path=/; max-age=${SIDEBAR_COOKIE_MAX_AGE}`;
}

function isNarrowWindow(): boolean {
  return typeof window.matchMedia === "function" && window.matchMedia(NARROW_QUERY).matches;
}

interface SidebarState {
  /** Expanded (16rem) or collapsed to icons (3rem) on wide windows. */
  expanded: boolean;
  /** Below 768 pixels the sidebar is a sliding panel, closed by default. */
  narrow: boolean;
  panelOpen: boolean;
  setPanelOpen: (open: boolean) => void;
  toggle: () => void;
}

const SidebarContext = createContext<SidebarState | null>(null);

export function SidebarProvider({ children }: { children: ReactNode }) {
  const [expanded, setExpanded] = useState(() => readSidebarCookie(document.cookie));
  const [narrow, setNarrow] = useState(isNarrowWindow);
  const [panelOpen, setPanelOpen] = useState(false);

  const toggle = useCallback(() => {
    if (narrow) {
      setPanelOpen((open) => !open);
      return;
    }
    setExpanded((current) => {
      writeSidebarCookie(!current);
      return !current;
    });
  }, [narrow]);

  useEffect(() => {
    if (typeof window.matchMedia !== "function") return undefined;
    const query = window.matchMedia(NARROW_QUERY);
    const onChange = (event: MediaQueryListEvent) => setNarrow(event.matches);
    query.addEventListener("change", onChange);
    return () => query.removeEventListener("change", onChange);
  }, []);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key.toLowerCase() === "b" && (event.ctrlKey || event.metaKey)) {
        event.preventDefault();
        toggle();
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [toggle]);

  return (
    <SidebarContext.Provider value={{ expanded, narrow, panelOpen, setPanelOpen, toggle }}>
      {children}
    </SidebarContext.Provider>
  );
}

export function useSidebar(): SidebarState {
  const state = useContext(SidebarContext);
  if (!state) throw new Error("useSidebar needs a SidebarProvider above it");
  return state;
}
