export interface PageMeta {
  page: number;
  pageSize: number;
  totalCount: number;
  totalPages: number;
}

export interface Page<T> {
  rows: T[];
  totalCount: number;
  meta: PageMeta;
}

export function pageMeta(page: number, pageSize: number, totalCount: number): PageMeta {
  return { page, pageSize, totalCount, totalPages: Math.ceil(totalCount / pageSize) };
}
