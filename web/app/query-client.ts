import { QueryClient } from "@tanstack/react-query";

/** The request cache for service reads: fresh for 30 seconds, one retry of a failed read. */
export const queryClient = new QueryClient({
  defaultOptions: {
    queries: { staleTime: 30_000, retry: 1, refetchOnWindowFocus: false },
  },
});
