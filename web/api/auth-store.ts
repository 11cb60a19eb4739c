import { create } from "zustand";
import { persist } from "zustand/middleware";
import type { AuthPersistence } from "./auth-persistence";
import {
  AUTH_STORAGE_KEY,
  AUTH_STORAGE_VERSION,
  initialAuthState,
  pickAuthState,
  type AuthState,
  type CompanyMembership,
  type SessionData,
  type User,
} from "./auth-state";

// The AuthStore: the signed-in user, the tokens, the companies and the selected one.
// Every change rewrites the persisted copy as {"state": {...six fields}, "version": 0}.

export interface AuthActions {
  setAuth(
    user: User,
    accessToken: string,
    refreshToken: string,
    companies: CompanyMembership[],
  ): void;
  selectCompany(companyId: string): void;
  addCompany(membership: CompanyMembership): void;
  setCompanyPermissions(companyId: string, permissions: string[]): void;
  updateUser(partial: Partial<User>): void;
  logout(): void;
}

export type AuthStoreState = AuthState & AuthActions;

export interface AuthStoreOptions {
  /** Leave loading to the caller (desktop: after the protected copy has been read). */
  skipHydration: boolean;
}

export function createAuthStore(persistence: AuthPersistence, options: AuthStoreOptions) {
  return create<AuthStoreState>()(
    persist<AuthStoreState, [], [], AuthState>(
      (set) => ({
        ...initialAuthState,
        setAuth: (user, accessToken, refreshToken, companies) =>
          set({
            user,
            accessToken,
            refreshToken,
            companies,
            isAuthenticated: true,
            selectedCompanyId: companies.length === 1 && companies[0] ? companies[0].id : null,
          }),
        selectCompany: (companyId) => set({ selectedCompanyId: companyId }),
        addCompany: (membership) =>
          set((state) => ({
            companies: [...state.companies, membership],
            selectedCompanyId: state.selectedCompanyId ?? membership.id,
          })),
        setCompanyPermissions: (companyId, permissions) =>
          set((state) => ({
            companies: state.companies.map((company) =>
              company.id === companyId ? { ...company, permissions } : company,
            ),
          })),
        updateUser: (partial) =>
          set((state) => ({ user: state.user ? { ...state.user, ...partial } : null })),
        logout: () => set({ ...initialAuthState }),
      }),
      {
        name: AUTH_STORAGE_KEY,
        version: AUTH_STORAGE_VERSION,
        storage: persistence.storage,
        partialize: pickAuthState,
        skipHydration: options.skipHydration,
      },
    ),
  );
}

export type AuthStore = ReturnType<typeof createAuthStore>;

/** Renewal keeps `isAuthenticated` and `selectedCompanyId` as they are. */
export function applyRenewal(store: AuthStore, data: SessionData): void {
  store.setState({
    accessToken: data.accessToken,
    refreshToken: data.refreshToken,
    user: data.user,
    companies: data.companies,
  });
}

export function currentAuthState(store: AuthStore): AuthState {
  return pickAuthState(store.getState());
}
