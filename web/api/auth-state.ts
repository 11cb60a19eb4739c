import { z } from "zod";

// The signed-in state as it is persisted under "auth-storage", and the session data that
// sign-in ("/auth/verify-otp") and renewal ("/auth/refresh") answer.

export const AUTH_STORAGE_KEY = "auth-storage";
export const AUTH_STORAGE_VERSION = 0;

export const userSchema = z.object({
  id: z.string(),
  // The account menu shows "User" when the name is missing.
  fullName: z.string().nullable().default(null),
  email: z.string().nullable().default(null),
  phoneNumber: z.string(),
});
export type User = z.infer<typeof userSchema>;

export const companyMembershipSchema = z.object({
  id: z.string(),
  name: z.string(),
  role: z.string(),
  permissions: z.array(z.string()).optional(),
});
export type CompanyMembership = z.infer<typeof companyMembershipSchema>;

export const authStateSchema = z.object({
  user: userSchema.nullable(),
  accessToken: z.string().nullable(),
  refreshToken: z.string().nullable(),
  isAuthenticated: z.boolean(),
  selectedCompanyId: z.string().nullable(),
  companies: z.array(companyMembershipSchema),
});
export type AuthState = z.infer<typeof authStateSchema>;

export const storedAuthSchema = z.object({
  state: authStateSchema,
  version: z.number(),
});
export type StoredAuth = z.infer<typeof storedAuthSchema>;

/** `data` of a successful "/auth/verify-otp" or "/auth/refresh" answer. */
export const sessionDataSchema = z.object({
  accessToken: z.string().min(1),
  refreshToken: z.string().min(1),
  user: userSchema,
  companies: z.array(companyMembershipSchema),
});
export type SessionData = z.infer<typeof sessionDataSchema>;

export const initialAuthState: AuthState = {
  user: null,
  accessToken: null,
  refreshToken: null,
  isAuthenticated: false,
  selectedCompanyId: null,
  companies: [],
};

/** The stored JSON text as a state, or null when absent, not JSON or of another shape. */
export function parseStoredAuth(text: string | null): StoredAuth | null {
  if (text === null) return null;
  let json: unknown;
  try {
    json = JSON.parse(text);
  } catch {
    return null;
  }
  const parsed = storedAuthSchema.safeParse(json);
  return parsed.success ? parsed.data : null;
}

export function pickAuthState(state: AuthState): AuthState {
  return {
    user: state.user,
    accessToken: state.accessToken,
    refreshToken: state.refreshToken,
    isAuthenticated: state.isAuthenticated,
    selectedCompanyId: state.selectedCompanyId,
    companies: state.companies,
  };
}
