import { QueryClient } from "@tanstack/react-query";
import { forgetTaxRates } from "@data/tax-rates";

/** The request cache for service reads: fresh for 30 seconds, one retry of a failed read. */
export const queryClient = new QueryClient({
  defaultOptions: {
    queries: { staleTime: 30_000, retry: 1, refetchOnWindowFocus: false },
  },
});

/** Forgets every answer and set remembered for the current user and company. */
export function forgetCompanyMemory(): void {
  queryClient.clear();
  forgetTaxRates();
}

interface SessionView {
  isAuthenticated: boolean;
  selectedCompanyId: string | null;
}

interface SessionStore {
  subscribe(listener: (state: SessionView, previous: SessionView) => void): () => void;
}

/**
 * Cached answers carry no user or company in their keys, so they are forgotten whenever the user
 * signs out (by any path, session expiry included) or another company is selected; otherwise the
 * next screens would show the previous company's data.
 */
export function forgetOnSessionChange(
  store: SessionStore,
  forget: () => void = forgetCompanyMemory,
): () => void {
  return store.subscribe((state, previous) => {
    const signedOut = previous.isAuthenticated && !state.isAuthenticated;
    if (signedOut || state.selectedCompanyId !== previous.selectedCompanyId) forget();
  });
}
